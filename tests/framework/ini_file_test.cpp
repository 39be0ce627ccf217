/*
 * Exercises IniFile, which reads a settings file into memory and writes it back on UpdateFile or
 * when destroyed with changes pending. Lookups ignore case in section and key names, trim blanks
 * and tabs, and fall back to the given default. A rewrite keeps every untouched line, comment and
 * stray text in place and ends every line in CR LF. It goes through a temporary file, so a failed
 * write leaves the old file as it was. Files that are not regular or exceed kMaxSettingsFileSize
 * are neither read nor written, and write failures throw EInOutError naming the file.
 */
#include "framework/file_io.h"
#include "framework/in_out_error.h"
#include "framework/ini_file.h"
#include "framework/vek_nuti.h"
#include "tests/framework/support/process_guards.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace framework;
using testsupport::TempDir;

namespace {

TEST(IniFile, ReadsWithoutRegardToCaseAndGivesDefaults) {
    TempDir dir;
    IniFile ini(
        dir.Write("a.ini", "[Einstellungen]\r\nProtokoll = 1 \r\nName=Wert mit = drin\r\n"));
    // The value is everything after the first '=' with surrounding blanks trimmed: "1 " reads as
    // "1", and "Wert mit = drin" keeps its inner '='.
    EXPECT_EQ(ini.ReadString("EINSTELLUNGEN", "protokoll", "x"), "1");
    EXPECT_EQ(ini.ReadString("einstellungen", "NAME", "x"), "Wert mit = drin");
    EXPECT_EQ(ini.ReadString("Einstellungen", "fehlt", "x"), "x");
    EXPECT_EQ(ini.ReadString("Fehlt", "Protokoll", "x"), "x");
    EXPECT_TRUE(ini.ReadBool("Einstellungen", "Protokoll", false));
}

TEST(IniFile, ReadIntegerAndBool) {
    struct Case {
        const char* value;
        int integer;  // default 7
        bool boolean; // default true
    };
    // Integers accept 0x, 0X or $ for hex and one leading sign, and $FFFFFFFF wraps to -1 as a
    // 32-bit value. 2147483648, $100000000, trailing letters, a lone prefix, a blank or a doubled
    // sign all give the default 7. ReadBool reads the same number: 0 is false, any other number is
    // true, and anything unparsable gives the default.
    const Case cases[] = {
        {"0x10", 16, true},
        {"0X1f", 31, true},
        {"$FF", 255, true},
        {"-12", -12, true},
        {"+5", 5, true},
        {"0", 0, false},
        {"2", 2, true},
        {"ja", 7, true},
        {"", 7, true},
        {"12a", 7, true},
        {"0x", 7, true},
        {"$FFFFFFFF", -1, true},
        {"2147483647", 2147483647, true},
        {"2147483648", 7, true},
        {"-2147483648", -2147483647 - 1, true},
        {"$100000000", 7, true},
        {"- 1", 7, true},
        {"--1", 7, true},
    };
    TempDir dir;
    IniFile ini(dir / "n.ini");
    for (const Case& c : cases) {
        // Each case overwrites the same key, so every read sees only the current value.
        ini.WriteString("S", "K", c.value);
        EXPECT_EQ(ini.ReadInteger("S", "K", 7), c.integer) << c.value;
        EXPECT_EQ(ini.ReadBool("S", "K", true), c.boolean) << c.value;
    }
    // For an unparsable value the default decides, so "ja" gives false when the default is false.
    ini.WriteString("S", "K", "ja");
    EXPECT_FALSE(ini.ReadBool("S", "K", false));
}

} // namespace

namespace {

// Joins the lines, each ending in CR LF, the form a rewritten file takes.
std::string Bytes(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

TEST(IniFile, RewriteReplacesInPlaceAndKeepsOtherLines) {
    TempDir dir;
    const auto file =
        dir.Write("a.ini", "; Kommentar\r\nstray text\r\n[Druckereinstellungen]\r\n"
                           "LinkerRand = 200\r\nObererRand=200\r\n\r\n"
                           "; zum naechsten Abschnitt\r\n[Fonts]\r\nX_Name=Arial\r\n");
    {
        IniFile ini(file);
        // The key matches regardless of case, but the line keeps its own spelling, LinkerRand. The
        // spaces around '=' are gone in the rewritten line.
        ini.WriteInteger("DRUCKEREINSTELLUNGEN", "linkerrand", 150);
        // A new key goes right after the section's last key line, ahead of the blank line and the
        // comment that follow it.
        ini.WriteInteger("Druckereinstellungen", "RechterRand", 100);
        // Each line-break character in a value becomes one space, so CR LF turns into two spaces.
        ini.WriteString("Neu", "Wert", "a\r\nb");
        ini.UpdateFile();
        EXPECT_EQ(ini.ReadString("neu", "wert", ""), "a  b");
    }
    EXPECT_EQ(testsupport::ReadFile(file),
              Bytes({"; Kommentar", "stray text", "[Druckereinstellungen]", "LinkerRand=150",
                     "ObererRand=200", "RechterRand=100", "", "; zum naechsten Abschnitt",
                     "[Fonts]", "X_Name=Arial", "[Neu]", "Wert=a  b"}));
}

TEST(IniFile, FileIsWrittenOnlyWhenChanged) {
    TempDir dir;
    { IniFile untouched(dir / "none.ini"); }
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ini"));

    {
        IniFile created(dir / "new.ini");
        // The change is written on destruction without an explicit UpdateFile.
        created.WriteBool("S", "B", true);
    }
    EXPECT_EQ(dir.Read("new.ini"), Bytes({"[S]", "B=1"}));

    const auto lfOnly = dir.Write("lf.ini", "[S]\nB=1\n");
    {
        // Reading alone must leave the LF-only file exactly as it was, not converted to CR LF.
        IniFile readOnly(lfOnly);
        EXPECT_TRUE(readOnly.ReadBool("S", "B", false));
    }
    EXPECT_EQ(dir.Read("lf.ini"), "[S]\nB=1\n");
    // Any leftover name starting with a dot is taken as a temporary file left behind by the write.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "temporary file left behind";
}

TEST(IniFile, ListsSectionsKeysAndValues) {
    TempDir dir;
    IniFile ini(
        dir.Write("a.ini", "[Eins]\r\nA=1\r\nb=2\r\n[Zwei]\r\nC=3\r\n[EINS]\r\nB=x\r\nD=4\r\n"));
    // The section is listed once, under its first spelling.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Eins", "Zwei"}));
    EXPECT_EQ(ini.ReadSection("eins"), (std::vector<std::string>{"A", "b", "D"}));
    EXPECT_EQ(ini.ReadSectionValues("Eins"), (std::vector<std::string>{"A=1", "b=2", "D=4"}));
    EXPECT_TRUE(ini.ReadSection("Drei").empty());

    // After the delete, b reads as the default, so no line in either block answers for it any
    // more.
    ini.DeleteKey("EINS", "B");
    EXPECT_EQ(ini.ReadString("Eins", "b", "weg"), "weg");
    // Erasing removes both blocks, so the rewritten file holds only [Zwei].
    ini.EraseSection("eins");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Zwei"}));
    ini.UpdateFile();
    EXPECT_EQ(dir.Read("a.ini"), Bytes({"[Zwei]", "C=3"}));
}

TEST(IniFile, LongValuesReadUpTo2047Characters) {
    TempDir dir;
    const std::string longValue(100000, 'v');
    const auto file = dir.Write("a.ini", "[S]\r\nLang=" + longValue + "\r\n" + longValue + "\r\n");
    IniFile ini(file);
    // Reads stop at 2047 characters, while the line itself is kept whole and written back
    // unchanged.
    EXPECT_EQ(ini.ReadString("S", "Lang", ""), std::string(2047, 'v'));
    EXPECT_EQ(ini.ReadSectionValues("S"),
              (std::vector<std::string>{"Lang=" + std::string(2047, 'v')}));
    // The new key goes after Lang, the last key line. The long line without '=' is not a key and
    // stays below it.
    ini.WriteString("S", "Kurz", "k");
    ini.UpdateFile();
    EXPECT_EQ(testsupport::ReadFile(file),
              Bytes({"[S]", "Lang=" + longValue, "Kurz=k", longValue}));
}

TEST(IniFile, ManyLinesStayQuick) {
    TempDir dir;
    std::string bytes = "[S]\r\n";
    for (int i = 0; i < 20000; ++i)
        bytes += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\nDoppelt=x\r\n";
    IniFile ini(dir.Write("a.ini", bytes));
    // The 20000 K keys plus Doppelt, whose 20000 repeats count once, give 20001 keys.
    EXPECT_EQ(ini.ReadSection("S").size(), 20001u);
    EXPECT_EQ(ini.ReadSectionValues("s").back(), "K19999=19999");
    EXPECT_EQ(ini.ReadInteger("S", "k19999", 0), 19999);
    // Deleting Doppelt and adding Neu keeps the count at 20001, with Neu listed last.
    ini.DeleteKey("S", "Doppelt");
    ini.WriteString("S", "Neu", "1");
    EXPECT_EQ(ini.ReadSection("S").size(), 20001u);
    EXPECT_EQ(ini.ReadSection("S").back(), "Neu");
}

TEST(IniFile, BadInputReadsByTheRulesAndSurvivesRewrite) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string section, key, expected; // expected value, "-" for the default
    };
    // Built with an explicit length so that the string keeps all three bytes, including the NUL.
    const std::string nul("a\0b", 3);
    // A line without '=', or one starting with '[', is never a key. An unbalanced '[' is not a
    // header: keys after it stay in the current section, or in none before any header. Section
    // names are trimmed, even down to empty, and ';' lines are comments. NUL and control bytes
    // survive, and CR, LF or CR LF all end a line. A blank-only value reads as empty, not as the
    // default.
    const Case cases[] = {
        {"no equals", "[S]\r\nohne Gleichheitszeichen\r\nK=1\r\n", "S", "ohne Gleichheitszeichen",
         "-"},
        {"unbalanced bracket", "[S\r\nK=1\r\n", "S", "K", "-"},
        {"unbalanced keeps section", "[S]\r\n[T\r\nK=1\r\n", "S", "K", "1"},
        {"bracket key", "[S]\r\n[T=1\r\n", "S", "[T", "-"},
        {"empty section name", "[]\r\nK=1\r\n", "", "K", "1"},
        {"blank section name", "[  ]\r\nK=2\r\n", "", "K", "2"},
        {"empty key", "[S]\r\n=1\r\n", "S", "", "-"},
        {"comment", "[S]\r\n;K=1\r\n", "S", ";K", "-"},
        {"nul byte", "[S]\r\nK=" + nul + "\r\n", "S", "K", nul},
        {"control bytes", "[S]\r\n\x01K\x02=\x03\r\n", "S", "\x01K\x02", "\x03"},
        {"LF only", "[S]\nK=lf\n", "S", "K", "lf"},
        {"mixed", "[S]\r\nA=1\nK=mixed\rB=2\r\n", "S", "K", "mixed"},
        {"no final line end", "[S]\r\nK=end", "S", "K", "end"},
        {"key before section", "K=1\r\n[S]\r\n", "S", "K", "-"},
        {"blank only value", "[S]\r\nK=   \r\n", "S", "K", ""},
        {"tabs", "\t[S]\t\r\n\tK\t=\tt\t\r\n", "S", "K", "t"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto file = dir.Write("bad.ini", c.bytes);
        IniFile ini(file);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "-"), c.expected) << c.name;
        ini.WriteString("Neu", "N", "1");
        ini.UpdateFile();
        // Every old line is still there, in order, now ending in CR LF.
        std::string expected;
        // Builds the expected rewrite. A CR followed by LF is skipped so that the pair counts
        // once, and every remaining CR or LF becomes CR LF; in the "mixed" case all four line ends
        // turn into CR LF.
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            if (c.bytes[i] == '\r' && i + 1 < c.bytes.size() && c.bytes[i + 1] == '\n')
                continue;
            expected += (c.bytes[i] == '\r' || c.bytes[i] == '\n') ? std::string("\r\n")
                                                                   : std::string(1, c.bytes[i]);
        }
        // A file without a final line end gets one before the appended [Neu] section.
        if (expected.size() < 2 || expected.substr(expected.size() - 2) != "\r\n")
            expected += "\r\n";
        EXPECT_EQ(testsupport::ReadFile(file), expected + "[Neu]\r\nN=1\r\n") << c.name;
    }
}

TEST(IniFile, FloatsDatesAndTimes) {
    TempDir dir;
    IniFile ini(dir / "a.ini");
    const DateTime moment{2004, 3, 12, 14, 3, 12};
    ini.WriteDate("S", "D", moment);
    ini.WriteTime("S", "T", moment);
    ini.WriteDateTime("S", "DT", moment);
    // Dates are written day.month.year with two-digit day and month, and times as hh:mm:ss.
    EXPECT_EQ(ini.ReadString("S", "D", ""), "12.03.2004");
    EXPECT_EQ(ini.ReadString("S", "T", ""), "14:03:12");
    EXPECT_EQ(ini.ReadString("S", "DT", ""), "12.03.2004 14:03:12");
    EXPECT_EQ(ini.ReadDate("S", "D", {}), (DateTime{2004, 3, 12, 0, 0, 0}));
    // ReadTime places the time on the fixed date 30.12.1899.
    EXPECT_EQ(ini.ReadTime("S", "T", {}), (DateTime{1899, 12, 30, 14, 3, 12}));
    EXPECT_EQ(ini.ReadDateTime("S", "DT", {}), moment);

    // An impossible day or month, too few parts, text, an empty value or an hour of 25 all yield
    // the default.
    for (const char* bad : {"31.02.2004", "12.13.2004", "1.2", "x", "", "12.03.2004 25:00:00"}) {
        ini.WriteString("S", "X", bad);
        EXPECT_EQ(ini.ReadDate("S", "X", moment), moment) << bad;
        EXPECT_EQ(ini.ReadDateTime("S", "X", moment), moment) << bad;
    }
    // Single-digit day and month parts are accepted, and 29 February is valid in 2000.
    ini.WriteString("S", "X", "29.2.2000");
    EXPECT_EQ(ini.ReadDate("S", "X", {}), (DateTime{2000, 2, 29, 0, 0, 0}));

    // WriteFloat uses the current decimal separator, and ReadFloat reads its own output back under
    // either separator.
    for (char separator : {',', '.'}) {
        SetDecimalSeparator(separator);
        ini.WriteFloat("S", "F", 2.5);
        EXPECT_EQ(ini.ReadString("S", "F", ""), std::string("2") + separator + "5");
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 0), 2.5);
    }
    struct FloatCase {
        const char* text;
        double value; // default 9
    };
    // ReadFloat accepts a comma or a point and an exponent. Infinity, trailing text and
    // non-numbers give the default 9.
    for (auto c : {FloatCase{"1,25", 1.25}, FloatCase{"1.25", 1.25}, FloatCase{"-3", -3},
                   FloatCase{"1E3", 1000}, FloatCase{"abc", 9}, FloatCase{"", 9},
                   FloatCase{"inf", 9}, FloatCase{"1.5x", 9}}) {
        ini.WriteString("S", "F", c.text);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 9), c.value) << c.text;
    }
}

} // namespace

namespace {

// UpdateFile must throw EInOutError whose FileName is the path and whose text contains it. No
// exception at all is recorded as a failure.
void ExpectWriteErrorNaming(IniFile& ini, const std::filesystem::path& file) {
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "no exception for " << file;
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.FileName, file);
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

TEST(IniFile, FailedWriteNamesTheFileAndKeepsTheOld) {
    TempDir dir;
    dir.Write("eine Datei", "x");
    std::filesystem::create_directory(dir / "Ordner.ini");
    // Three targets that cannot be written: a missing parent folder, a parent that is a regular
    // file, and a path that is itself a folder.
    for (const auto& file :
         {dir / "fehlt" / "a.ini", dir / "eine Datei" / "a.ini", dir / "Ordner.ini"}) {
        IniFile ini(file);
        // A target that cannot be read gives defaults on reading instead of throwing at
        // construction.
        EXPECT_EQ(ini.ReadString("S", "K", "-"), "-");
        ini.WriteString("S", "K", "1");
        ExpectWriteErrorNaming(ini, file);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Ordner.ini"));
    EXPECT_EQ(dir.Read("eine Datei"), "x");
}

// The system refuses to let the file grow: the half-written temporary file
// goes, the old file stays as it was.
TEST(IniFile, FailedWriteOfAnExistingFileLeavesItIntact) {
    TempDir dir;
    const std::string old = "[S]\r\nK=alt\r\n";
    const auto file = dir.Write("a.ini", old);
    IniFile ini(file);
    ini.WriteString("S", "K", std::string(4096, 'n'));

    // RLIMIT_FSIZE caps files at 1024 bytes, below the 4096-character value. SIGXFSZ is ignored so
    // that exceeding the cap makes the write fail with an error instead of ending the process.
    // Both settings are restored right after.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1024;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    ExpectWriteErrorNaming(ini, file);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(testsupport::ReadFile(file), old);
    // Only a.ini remains, so the temporary file was removed.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
    ini.UpdateFile(); // the change is still pending and goes out now
    // Reading gives at most 2047 of the 4096 characters written.
    EXPECT_EQ(IniFile(file).ReadString("S", "K", "").size(), 2047u);
}

TEST(IniFile, UnreadableFileIsNeverOverwritten) {
    TempDir dir;
    // a.ini is a folder with content, so it cannot be read, and the failed write must not replace
    // it.
    std::filesystem::create_directories(dir / "a.ini" / "inhalt");
    IniFile ini(dir / "a.ini");
    ini.WriteString("S", "K", "1");
    ExpectWriteErrorNaming(ini, dir / "a.ini");
    EXPECT_TRUE(std::filesystem::exists(dir / "a.ini" / "inhalt"));
}

// Not a regular file or larger than 1 MiB: nothing is read, the values are the
// defaults, CheckRead names the file, and it is never written over. The size
// is checked before anything is allocated.
TEST(IniFile, RefusedFileReadsAsDefaultsAndIsNeverWritten) {
    testsupport::HangGuard guard;
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    // The link leads to /dev/zero, which is not a regular file.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.ini");
    const auto large = dir.Write("large.ini", "[S]\r\nK=groß\r\n");
    // One byte over the limit is refused, while limit.ini at exactly the limit below is read
    // normally.
    std::filesystem::resize_file(large, kMaxSettingsFileSize + 1);
    const auto limit = dir.Write("limit.ini", "[S]\r\nK=1\r\n");
    std::filesystem::resize_file(limit, kMaxSettingsFileSize);
    struct Case {
        std::filesystem::path file;
        int error;
    };
    for (const Case& c : {Case{dir / "fifo.ini", kNotRegularFile},
                          Case{dir / "zero.ini", kNotRegularFile}, Case{large, kFileTooLarge}}) {
        IniFile ini(c.file);
        EXPECT_EQ(ini.ReadError(), c.error) << c.file;
        EXPECT_EQ(ini.ReadString("S", "K", "-"), "-") << c.file;
        EXPECT_THROW(ini.CheckRead(), EInOutError) << c.file;
        // A refused file is never written over, so the pending change must fail with an error.
        ini.WriteString("S", "K", "neu");
        ExpectWriteErrorNaming(ini, c.file);
    }
    EXPECT_EQ(std::filesystem::file_size(large), std::uintmax_t(kMaxSettingsFileSize + 1));
    EXPECT_EQ(std::filesystem::status(dir / "fifo.ini").type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "zero.ini"));

    const IniFile atLimit(limit);
    EXPECT_EQ(atLimit.ReadError(), 0);
    EXPECT_EQ(atLimit.ReadString("S", "K", "-"), "1");
    EXPECT_NO_THROW(atLimit.CheckRead());

    const auto huge = dir.Write("huge.ini", "[S]\r\n");
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);
    // The child exits with 0 only if the 1 GiB file is reported too large while the memory limit
    // holds.
    EXPECT_EQ(testsupport::ExitStatusWithMemoryLimit(
                  [&] { return IniFile(huge).ReadError() == kFileTooLarge ? 0 : 1; }),
              0);
}

TEST(IniFile, RewriteKeepsTheFileMode) {
    TempDir dir;
    const auto file = dir.Write("a.ini", "[S]\r\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    { IniFile(file).WriteString("S", "K", "1"); }
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

} // namespace
