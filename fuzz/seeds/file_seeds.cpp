/*
 * Builds the seed inputs of the targets that read a stored format, and files each one under its
 * target's folder in the SeedStore. Most seeds are made by the program's own writers, which write
 * into ScratchFolder, and the file is then read back; some are copied from the built sample
 * folders; others are literal texts that reach edge cases. The RFC 2217 seeds come from a client
 * and a server protocol that answer each other's start bytes. Functions that write into
 * ScratchFolder read their file back before returning, so a later function can reuse the folder.
 */
#include "fuzz/seeds/file_seeds.h"

#include "devicelink/rfc2217_protocol.h"
#include "framework/date_time.h"
#include "framework/ini_file.h"
#include "framework/vek_extension_list.h"
#include "framework/win1252.h"
#include "fuzz/scratch_folder.h"
#include "localization/vek_language_file.h"
#include "tests/localization/support/frames.h"
#include "tests/localization/support/project_bytes.h"
#include "tests/support/stream_classes.h"
#include "tests/support/temp_dir.h"
#include "tools/samplegen/sample_folder.h"

namespace fuzzseeds {
namespace {

namespace fs = std::filesystem;
using fuzzing::ScratchFolder;
using testsupport::ReadFile;

// A settings file as the program writes it.
std::string WrittenSettings(void (*fill)(framework::IniFile&)) {
    // The old file is removed first so the IniFile starts empty and does not carry keys from the
    // previous seed; fs::remove only returns false when the file is absent.
    const fs::path file = ScratchFolder() / "seed.ini";
    fs::remove(file);
    {
        // The file is read back only after UpdateFile has written it and the IniFile has gone out
        // of scope at the closing brace.
        framework::IniFile ini(file);
        fill(ini);
        ini.UpdateFile();
    }
    return ReadFile(file);
}

// Copies each protocol byte into a char so the seed goes through the string_view Add.
std::string AsText(const devicelink::rfc2217::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

void AddSettingsSeeds(SeedStore& store) {
    const std::string target = "ini_file_fuzz";
    // Booleans, an integer, a port exception list and port mappings to a device path, a network
    // address and a simulator name, all written by IniFile.
    store.Add(target, "kelvor-ini", WrittenSettings([](framework::IniFile& ini) {
                  ini.WriteBool("Einstellungen", "Protokoll", true);
                  ini.WriteString("Schnittstellen", "Ausnahmen", "1-4;7;10-20(u)");
                  ini.WriteInteger("Schnittstellen", "Methode", 0);
                  ini.WriteBool("Schnittstellen", "Ereignis", true);
                  ini.WriteString("Schnittstellen", "COM5", "/dev/ttyUSB3");
                  ini.WriteString("Schnittstellen", "COM7", "rfc2217://192.168.1.20:4001");
                  ini.WriteString("Schnittstellen", "COM9", "sim:vestrano");
              }));
    store.Add(target, "program-ini", WrittenSettings([](framework::IniFile& ini) {
                  // One moment written three ways (date, date-time, time), next to a negative
                  // integer, a float, Win1252 text with non-ASCII letters and hex-looking strings.
                  const framework::DateTime moment{2009, 11, 2, 14, 5, 30};
                  ini.WriteInteger("FORMINI_TInstallForm", "Left", -12);
                  ini.WriteInteger("FORMINI_TInstallForm", "Width", 640);
                  ini.WriteString("FORMINI_TInstallForm", "Ordner",
                                  framework::Win1252("C:\\Gerätesoftware\\VESTRANO"));
                  ini.WriteDate("Zuletzt", "Datum", moment);
                  ini.WriteDateTime("Zuletzt", "Zeitpunkt", moment);
                  ini.WriteTime("Zuletzt", "Uhrzeit", moment);
                  ini.WriteFloat("Druck", "RandLinks", 12.5);
                  ini.WriteString("Druck", "Farbe", "$FF00FF");
                  ini.WriteString("Druck", "Maske", "0x7FFFFFFF");
              }));
    // What people write by hand.
    store.Add(target, "hand-written",
              "; Einstellungen\r\n\r\n[Einstellungen]\r\nProtokoll = 1 \r\n# Kommentar\r\n"
              "[schnittstellen]\r\nausnahmen=3;5-9(g)\r\n=ohne Namen\r\nnur Text\r\n"
              "[Schnittstellen]\r\nMethode=2\r\nCOM300=/dev/ttyS9\r\nCOM0=x\r\n[offen\r\n");
    // Mixed LF, CR and CRLF line ends, high bytes in a value, and a section [a] that differs from
    // [A] only in case and repeats the key x.
    store.Add(target, "line-ends", "[A]\nx=1\ry=2\r\n[B]\rz=\xE4\xF6\xFC\n\n[a]\nx=doppelt");
    // One value of 3000 bytes.
    store.Add(target, "long-value", "[Lang]\r\nWert=" + std::string(3000, 'w') + "\r\n");
}

void AddInstallMenSeeds(SeedStore& store, const fs::path& samplesFolder) {
    const std::string target = "install_men_fuzz";
    // Each subfolder of samplesFolder that holds an INSTALL.MEN gives a seed named after that
    // subfolder; subfolders without one are skipped. directory_iterator throws when samplesFolder
    // is missing.
    for (const auto& entry : fs::directory_iterator(samplesFolder)) {
        const fs::path file = entry.path() / "INSTALL.MEN";
        if (fs::is_regular_file(file))
            store.AddFile(target, entry.path().filename().string(), file);
    }
    // folder is taken by value, so changing deviceType below leaves the DemoFolders list as it is.
    for (samplegen::SampleFolder folder : samplegen::DemoFolders()) {
        const std::string line = samplegen::InstallMenLine(folder);
        // A trailing Ctrl-Z byte (0x1A), the DOS end-of-file mark.
        store.Add(target, folder.mainFile + "-ctrl-z", line + "\x1A");
        store.Add(target, folder.mainFile + "-lf", line + "\n\r\n");
        // A lower-case device type padded with spaces, giving the "-lower" variant of the whole
        // file.
        folder.deviceType = "vestrano  ";
        store.Add(target, folder.mainFile + "-lower", samplegen::InstallMen(folder));
    }
    store.Add(target, "short", "Kurz\r\n");
    store.Add(target, "dots",
              std::string(30, '\xB7') + "Mitte" + std::string(25, '\xB7') +
                  "VERZ    KALIB.DAT   \xB7OMNIVEX\xB7\r\n");
    // 300 bytes with no line end at all.
    store.Add(target, "no-line-end", std::string(300, 'A'));
}

void AddPortRangeSeeds(SeedStore& store) {
    // Well-formed lists next to reversed and open ranges, empty parts, stray separators and signs,
    // non-digits, hex prefixes, the largest int and a number beyond the int range.
    const char* const texts[] = {"1-4;7",        "1-20(u)",
                                 " 1 - 20 (U) ", "2-8(g)",
                                 "3-1",          "",
                                 ";; 5 ;;",      "5; ;7-",
                                 "-3",           "1;x2",
                                 "1-b",          "3000000000",
                                 "4;1-3(g);$10", "0x10-0X20;$ff",
                                 "2147483647",   "1-2147483647(g)",
                                 "-5-300",       "1--5"};
    // Seeds are named range-0 to range-17 in array order; the empty text gives an empty seed.
    int n = 0;
    for (const char* text : texts)
        store.Add("port_range_fuzz", "range-" + std::to_string(n++), std::string_view(text));
}

void AddLanguageSeeds(SeedStore& store, const fs::path& languageFile) {
    using namespace testsupport;
    // The built language file as it is, then as FrameA and FrameB of the test support make it.
    const std::string built = ReadFile(languageFile);
    store.Add("language_file_fuzz", "KelvorInstall.049", built);
    store.Add("language_file_fuzz", "frame-a", FrameA(built, 0));
    store.Add("language_file_fuzz", "frame-b", FrameB(built, std::string(24, '\x5A')));

    // A small language file with a Win1252 non-ASCII text, an empty text and a plain one, saved by
    // SaveLanguageFile and read back.
    localization::tLanguageFile small;
    small.Add(framework::Win1252("Gerät"));
    small.Add("");
    small.Add("Text 3");
    const fs::path smallFile = ScratchFolder() / "small.049";
    localization::SaveLanguageFile(smallFile.string(), &small);
    store.Add("language_file_fuzz", "small", ReadFile(smallFile));

    // One range with two language items and one with empty text and no items.
    const std::string items =
        RangeItemsFile({RangeItem("Titel", "ProgrammeInstallieren",
                                  {LanguageItem(1, "Installieren"), LanguageItem(2, "Instalar")}),
                        RangeItem("Leer", "", {})});
    store.Add("range_items_fuzz", "items", items);
    store.Add("range_items_fuzz", "items-frame-a", FrameA(items, 0));
    store.Add("range_items_fuzz", "items-frame-b", FrameB(items, std::string(24, '\0')));

    const std::vector<std::string> languages{Language(1, "KelvorInstall.049"),
                                             Language(2, "KelvorInstall.351")};
    const std::vector<std::string> ranges{Range("Allgemein", "Texte"), Range("Fehler", "")};
    // The same languages and ranges under ProjectFile's first argument 1 and 2; the framed seed
    // uses a project without ranges.
    store.Add("language_project_fuzz", "project-1", ProjectFile(1, languages, ranges));
    store.Add("language_project_fuzz", "project-2", ProjectFile(2, languages, ranges));
    store.Add("language_project_fuzz", "project-frame-a", FrameA(ProjectFile(2, languages, {}), 0));
}

void AddObjectStreamSeeds(SeedStore& store) {
    using namespace framework;
    store.Add("object_stream_fuzz", "nested", testsupport::NestedFrameworkObjects());
    store.Add("object_stream_fuzz", "language-items",
              testsupport::Collection({testsupport::LanguageItem(1, "Text")}));

    // The extension class is registered before the list is created and written; WriteExtensionList
    // then puts KELVOR.EXT into the folder that is read back.
    RegisterKelvorExtensionClass();
    ExtensionList = tKelvorExtensionList::Create();
    const fs::path folder = ScratchFolder();
    WriteExtensionList(folder.string());
    store.Add("extension_list_fuzz", "built-in", ReadFile(folder / "KELVOR.EXT"));
}

void AddRfc2217Seeds(SeedStore& store) {
    using namespace devicelink::rfc2217;
    const std::string target = "rfc2217_stream_fuzz";
    ClientProtocol client;
    ServerProtocol server;
    // Each side's opening bytes become seeds, and each side then answers the other's.
    const Bytes clientStart = client.Start();
    const Bytes serverStart = server.Start();
    store.Add(target, "client-start", AsText(clientStart));
    store.Add(target, "server-start", AsText(serverStart));

    Bytes data, reply;
    std::vector<Request> requests;
    server.Receive(clientStart, data, reply, requests);
    store.Add(target, "server-reply", AsText(reply));
    // reply is cleared so that client-reply cannot carry the server's bytes; data and requests are
    // not stored.
    reply.clear();
    client.Receive(serverStart, data, reply);
    store.Add(target, "client-reply", AsText(reply));

    // Notifications as a server sends them (codes shifted by kServerOffset), followed by plain
    // bytes that form no command.
    Bytes notifications = BaudCommand(SetBaudrate + kServerOffset, 115200);
    for (const Bytes& part : {ByteCommand(NotifyModemstate + kServerOffset, kModemCts | kModemDsr),
                              ByteCommand(NotifyLinestate + kServerOffset, kLineParity),
                              Bytes{'O', 'K', 0xFF, 0xFF, 0x0D, 0x00}})
        notifications.insert(notifications.end(), part.begin(), part.end());
    store.Add(target, "notifications", AsText(notifications));
    // Commands as a client sends them, followed by three plain bytes.
    Bytes commands = ByteCommand(SetControl, kRtsOn);
    for (const Bytes& part : {ByteCommand(SetParity, ParityValue(devicelink::pEven)),
                              ByteCommand(PurgeData, kPurgeReceive), Bytes{1, 2, 3}})
        commands.insert(commands.end(), part.begin(), part.end());
    store.Add(target, "commands", AsText(commands));
}

} // namespace fuzzseeds
