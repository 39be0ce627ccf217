/*
 * Writes a text log file. StartLog runs as the log module's start action. It finds the log and
 * switch files through the program layout and reads the on/off switch. It writes a header for a
 * new file, then a start block. LogLine and LogFormat append indented lines only while enabled,
 * and EndLog writes a closing block. All state lives in one function-local LogState whose level is
 * the indentation depth: LogBegin and LogEnd lines move it, and it stays within 1 to 50.
 * SetLogClock replaces the clock used for timestamps.
 */
#include "framework/vek_log.h"

#include "framework/file_io.h"
#include "framework/in_out_error.h"
#include "framework/ini_file.h"
#include "framework/module_registry.h"
#include "framework/program_layout.h"
#include "framework/warning_line.h"
#include "framework/win1252.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace framework {
namespace {

constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 50;

struct LogState {
    bool enabled = false;
    int level = kMinLevel;
    std::filesystem::path fileName;
    std::function<DateTime()> clock;
};

LogState& State() {
    // Created on first use, so any call may come first.
    static LogState state;
    return state;
}

DateTime Now() {
    return State().clock ? State().clock() : LocalNow();
}

std::string NowText() {
    const DateTime now = Now();
    return DateText(now) + " / " + TimeText(now);
}

// Opens, writes and closes the log file for each call, so the file can be read
// while the program runs and nothing is lost when it ends abruptly.
void WriteLines(std::initializer_list<std::string> lines, bool truncate) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    const auto& file = State().fileName;
    int error = 0;
    const int fd =
        OpenRegularFile(file, O_WRONLY | O_CREAT | (truncate ? O_TRUNC : O_APPEND), error);
    if (fd < 0)
        throw WriteError(file, error);
    size_t done = 0;
    // Partial writes continue from where they stopped and EINTR retries; a zero-byte write counts
    // as EIO so the loop cannot spin.
    while (done < bytes.size() && error == 0) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n == 0)
            error = EIO;
        else if (errno != EINTR)
            error = errno;
    }
    // The descriptor is closed before any error is raised; a close error is reported only when
    // nothing failed earlier.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        throw WriteError(file, error);
}

// A switch file that cannot be read leaves every switch at its default; the
// log module reads it first and says so once.
bool ReadSwitch(const std::filesystem::path& switchFile) {
    try {
        const IniFile switches(switchFile);
        if (switches.ReadError() != 0)
            ShowWarningLine(
                NotReadMessage(switches.FileName(), switches.ReadError(), kMaxSettingsFileSize) +
                " Es gelten die Voreinstellungen.");
        // Logging is off unless the key Protokoll in section Einstellungen is true; any exception
        // also means off.
        return switches.ReadBool("Einstellungen", "Protokoll", false);
    } catch (...) {
        return false;
    }
}

void WriteHeader() {
    WriteLines({"*************************", "* KELVOR Protokolldatei *",
                "*************************", "angelegt am: " + NowText()},
               true);
}

void WriteStartBlock(const std::filesystem::path& programFile) {
    std::string application;
    // Without a known modification time the Anwendung line stays without a name.
    if (auto modified = FileModified(programFile))
        application = Win1252(programFile.string()) + " vom " + DateText(*modified);
    WriteLines({"", "", "-----------------------", "Protokollstart: " + NowText(),
                "Anwendung     : " + application, ""},
               false);
}

} // namespace

int LogLine(const std::string& text, int kind, bool withTime) {
    LogState& state = State();
    if (!state.enabled)
        return 0;
    if (kind == LogEnd)
        state.level = std::max(kMinLevel, state.level - 1);
    // The time text comes first, with no separator before the indentation.
    std::string line = withTime ? TimeText(Now()) : "";
    line += std::string(2 * static_cast<size_t>(state.level), ' ') + text;
    WriteLines({line}, false);
    if (kind == LogBegin)
        state.level = std::min(kMaxLevel, state.level + 1);
    return 0;
}

int LogFormat(std::string_view format, std::initializer_list<FormatArg> arguments, int kind,
              bool withTime) {
    // Checked before Format runs, so a bad format raises nothing while logging is off.
    if (!State().enabled)
        return 0;
    return LogLine(Format(format, arguments), kind, withTime);
}

bool LogEnabled() {
    return State().enabled;
}

int LogLevel() {
    return State().level;
}

const std::filesystem::path& LogFileName() {
    return State().fileName;
}

void SetLogClock(std::function<DateTime()> clock) {
    State().clock = std::move(clock);
}

void StartLog(const std::filesystem::path& programFile) {
    // The first module to start: an installed program's own folders are made here.
    const tProgramLayout layout(programFile, tUserEnvironment::OfProcess());
    layout.CreateUserFolders();
    LogState& state = State();
    state.fileName = layout.LogFile();
    // Each start begins again at the outermost level.
    state.level = kMinLevel;
    state.enabled = ReadSwitch(layout.SwitchFile());
    if (!state.enabled)
        return;
    std::error_code ignored;
    // A header only for a file that does not exist yet.
    if (!std::filesystem::exists(state.fileName, ignored))
        WriteHeader();
    WriteStartBlock(programFile);
}

void EndLog() {
    if (State().enabled)
        WriteLines({"", "Protokollende: " + NowText(), "-----------------------"}, false);
}

void RegisterLogModule(ModuleRegistry& registry, std::filesystem::path programFile) {
    // programFile is captured by value, so the start action keeps its own copy.
    registry.Register(
        ModuleSlot::Log, [programFile] { StartLog(programFile); }, [] { EndLog(); });
}

} // namespace framework
