/*
 * Runs the CUPS default-printer query against a local server that accepts connections but never
 * replies, and against a port where nothing listens. Each case must throw Exception, meaning no
 * printer, within kPrinterQueryTimeLimit. The last test starts a whole tSimpleApp with language
 * hooks, a virtual pump and scripted dialogs in place. There the printer failure must surface as
 * exactly one message while the start still succeeds. Each test points CUPS at its server with
 * cupsSetServer and resets it with nullptr at the end.
 */
#include "framework/cups_printer_geometry.h"
#include "framework/exception.h"
#include "framework/language_file_hook.h"
#include "framework/language_text_hook.h"
#include "framework/printer_geometry.h"
#include "framework/program_file.h"
#include "framework/vek_simple_app.h"
#include "framework/virtual_pump.h"
#include "framework/win1252.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace framework;
using Clock = std::chrono::steady_clock;

namespace {

// A printer server that takes connections and never answers: the kernel
// completes each connection into the backlog, nobody ever reads from it.
class SilentServer {
public:
    SilentServer() {
        // The address is zero-initialised, so binding asks for port 0 on loopback and the kernel
        // picks a free port; getsockname then reads the chosen port back into address.
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // A failure here is only recorded, not fatal, so the test runs on and fails at its own
        // checks.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no listening socket";
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

std::chrono::milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Upper tolerance: a query may take up to the limit plus one second before it counts as too slow.
const std::chrono::milliseconds kSlack{1000};

// Set by the Open hook and cleared by Close, so the text hook can report whether a language file
// is loaded.
bool languageLoaded = false;

} // namespace

TEST(CupsPrinterGeometry, ASilentServerCountsAsNoPrinterWithinTheLimitOnEveryCall) {
    SilentServer server;
    cupsSetServer(server.Address().c_str());
    // Two calls: the second must wait out the limit as well, neither returning faster nor hanging
    // longer after the first failure.
    for (int call = 0; call < 2; ++call) {
        const auto start = Clock::now();
        EXPECT_THROW(CupsDefaultPrinterGeometry(), Exception) << call;
        const auto took = Since(start);
        // The lower bound, the limit minus 100 ms, shows that the query really waited on the
        // silent server instead of failing early.
        EXPECT_GE(took, kPrinterQueryTimeLimit - std::chrono::milliseconds(100)) << call;
        EXPECT_LT(took, kPrinterQueryTimeLimit + kSlack) << call;
    }
    cupsSetServer(nullptr);
}

TEST(CupsPrinterGeometry, ARefusedConnectionIsNoPrinterAtOnce) {
    int port = 0;
    {
        // The server closes when this scope ends, leaving a port where nothing listens, so
        // connecting to it is refused.
        SilentServer closedAgain;
        port = closedAgain.Port();
    }
    cupsSetServer(("127.0.0.1:" + std::to_string(port)).c_str());
    const auto start = Clock::now();
    EXPECT_THROW(CupsDefaultPrinterGeometry(), Exception);
    // A refusal needs no waiting, so it must arrive well under the time limit.
    EXPECT_LT(Since(start), std::chrono::milliseconds(500));
    cupsSetServer(nullptr);
}

// The whole start of the installation tool: the printer question ends within
// the limit, the start goes on without a printer.
TEST(CupsPrinterGeometry, StartWithASilentServerEndsWithinTheLimitWithoutPrinter) {
    SilentServer server;
    cupsSetServer(server.Address().c_str());
    testsupport::TempDir dir;
    // The file is named with the code 049, the same code the Code hook below returns.
    dir.Write("KelvorInstall.049", "texts");
    SetProgramFile(dir / "kelvorinstall");
    InstallLanguageTextHook({[] { return languageLoaded; }, [](int) { return std::string(); }});
    LanguageFileHook languages;
    languages.Open = [](const std::filesystem::path&) { languageLoaded = true; };
    languages.Close = [] { languageLoaded = false; };
    languages.Code = [](uint8_t) { return std::string("049"); };
    languages.ByCode = [](const std::string&) -> uint8_t { return 0; };
    languages.Name = [](uint8_t) { return std::string("Deutsch"); };
    InstallLanguageFileHook(languages);
    VirtualPump pump;
    ScopedPump scopedPump(pump);
    testsupport::ScriptedDialogs dialogs;

    const auto start = Clock::now();
    {
        // The constructor runs the printer query. The start must finish within the limit plus
        // slack, must not fail, must leave Printer empty and must show exactly one message.
        tSimpleApp app("KelvorInstall", "1.0");
        EXPECT_LT(Since(start), kPrinterQueryTimeLimit + kSlack);
        EXPECT_FALSE(app.StartFailed);
        EXPECT_FALSE(app.Printer);
        ASSERT_EQ(dialogs.Messages().size(), 1u);
        EXPECT_EQ(dialogs.LastMessage().Text,
                  Win1252("Fehler beim Erzeugen des Druckerobjektes. Keinen gültigen Drucker "
                          "gefunden."));
    }
    // Removes the hooks and the program file so that later tests start without them.
    InstallLanguageFileHook({});
    InstallLanguageTextHook({});
    SetProgramFile({});
    cupsSetServer(nullptr);
}
