/*
 * Tests the language text table kept behind these free functions: opening, reopening and closing a
 * language file, looking texts up by number, and the framework hook that answers from the same
 * file. Files are either saved through SaveLanguageFile with every program text present, or
 * assembled byte for byte to make them short, damaged, oversized or unreadable. Each refused open
 * is expected to throw a German message that names the file, and afterwards no file counts as
 * loaded. The fixture closes any open file before and after each test because the table outlives
 * the fixture.
 */
#include "localization/text_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "framework/file_io.h"
#include "framework/language_text_hook.h"
#include "framework/module_registry.h"
#include "framework/win1252.h"
#include "localization/program_texts.h"
#include "localization/vek_language_file.h"
#include "tests/framework/support/process_guards.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace localization;

// The header text and the language file object of a file with `count` texts, all
// of them empty, as written by hand after the format.
std::string FileOfEmptyTexts(int count) {
    // The 28 leading bytes are taken as they stand, followed by the text count as two bytes, low
    // byte first: 716 gives 0xCC, then 0x02.
    std::string bytes("\x13\x00\x00\x00KELVOR Languagefile\x34\xC9\x01\x32\x00", 28);
    bytes += static_cast<char>(count & 0xFF);
    bytes += static_cast<char>(count >> 8);
    bytes += std::string("\xE8\x03\x32\x00", 4); // limit 1000, delta 50
    // Each empty text is the same six-byte record, so the result is 34 + 6 × count bytes, 4330 for
    // 716.
    for (int n = 0; n < count; ++n)
        bytes += std::string("\x32\xC9\x00\x00\x00\x00", 6);
    return bytes;
}

// Converts the thrown message to UTF-8 so it compares with the UTF-8 literals below; a successful
// open returns a marker that no expected message equals, and leaves the file open.
std::string MessageOf(const std::string& fileName) {
    try {
        OpenLanguageFile(fileName);
    } catch (const framework::Exception& e) {
        return framework::Utf8(e.Message);
    }
    return "(no exception)";
}

class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stream classes are registered before any load, and a file left open by an earlier test
        // is closed so that LanguageFileLoaded starts false.
        testsupport::RegisterLanguageStreamClasses();
        CloseLanguageFile();
    }
    void TearDown() override { CloseLanguageFile(); }

    // A language file with the texts given first and every other text of the
    // programs empty.
    std::string WriteFile(const std::string& name, std::initializer_list<const char*> texts) {
        tLanguageFile file;
        for (const char* text : texts)
            file.Add(text);
        // Padding up to HighestProgramTextNumber keeps the file from being refused for holding too
        // few texts.
        while (file.Count() < HighestProgramTextNumber())
            file.Add("");
        const std::string path = (dir / name).string();
        SaveLanguageFile(path, &file);
        return path;
    }

    testsupport::TempDir dir;
};

TEST_F(TextTableTest, WithoutAFileEveryTextIsEmpty) {
    EXPECT_FALSE(LanguageFileLoaded());
    EXPECT_EQ(GetLanguageText(1), "");
    EXPECT_EQ(GetLanguageText(687), "");
}

TEST_F(TextTableTest, OpenedFileAnswersByNumberAndForTheFramework) {
    OpenLanguageFile(WriteFile("KelvorInstall.049", {"Ja", "", "Nein"}));
    EXPECT_TRUE(LanguageFileLoaded());
    // Numbers start at 1: 0 is empty, and 4 is one of the padded empty texts.
    EXPECT_EQ(GetLanguageText(0), "");
    EXPECT_EQ(GetLanguageText(1), "Ja");
    EXPECT_EQ(GetLanguageText(2), "");
    EXPECT_EQ(GetLanguageText(4), "");
    EXPECT_EQ(GetLanguageText(0x10003), "Nein"); // only the low 16 bits count
    // The framework's hook answers from the same open file and goes back to empty texts once it is
    // closed.
    EXPECT_TRUE(framework::LanguageTextsLoaded());
    EXPECT_EQ(framework::LanguageText(3), "Nein");
    CloseLanguageFile();
    EXPECT_FALSE(framework::LanguageTextsLoaded());
    EXPECT_EQ(framework::LanguageText(3), "");
}

TEST_F(TextTableTest, FailedOpenLeavesNoFileAndKeepsTheName) {
    // A file is opened first, so the test shows that a failed open also drops the file opened
    // before.
    OpenLanguageFile(WriteFile("a.049", {"Ja"}));
    const std::string missing = (dir / "KelvorInstall.049").string();
    EXPECT_EQ(MessageOf(missing), "Fehler beim Öffnen der Sprachdatei \"" + missing +
                                      "\".\rFehler (-1) beim Öffnen der Datei.");
    EXPECT_FALSE(LanguageFileLoaded());
    // The failed name is kept, which lets ReopenLanguageFile succeed once a file exists under it.
    EXPECT_EQ(CurrentLanguageFileName(), missing);

    WriteFile("KelvorInstall.049", {"neu"});
    ReopenLanguageFile();
    EXPECT_EQ(GetLanguageText(1), "neu");
}

TEST_F(TextTableTest, ReopenPicksUpARewrittenFile) {
    const std::string name = WriteFile("KelvorInstall.049", {"alt"});
    OpenLanguageFile(name);
    WriteFile("KelvorInstall.049", {"neu", "zwei"});
    // Rewriting the file leaves the texts already loaded alone; only the reopen reads it again.
    EXPECT_EQ(GetLanguageText(1), "alt");
    ReopenLanguageFile();
    EXPECT_EQ(GetLanguageText(2), "zwei");
}

// A file that lacks a text the programs use would leave their messages blank.
TEST_F(TextTableTest, FileWithoutEveryProgramTextIsRefused) {
    const int highest = HighestProgramTextNumber();
    EXPECT_EQ(highest, 716);
    // A file one text short of 716 is refused, and the message states both counts.
    const auto tooFew = dir.Write("few.049", FileOfEmptyTexts(highest - 1)).string();
    EXPECT_EQ(MessageOf(tooFew), "Fehler beim Öffnen der Sprachdatei \"" + tooFew +
                                     "\".\rDie Datei enthält nur 715 Texte, die Programme "
                                     "brauchen 716.");
    EXPECT_FALSE(LanguageFileLoaded());
    OpenLanguageFile(dir.Write("enough.049", FileOfEmptyTexts(highest)).string());
    EXPECT_TRUE(LanguageFileLoaded());
}

// The three damaged files of a start that used to install with blank messages.
TEST_F(TextTableTest, IncompleteFilesAreRefusedWithTheirName) {
    const std::string whole = FileOfEmptyTexts(HighestProgramTextNumber());
    // Byte 25 is set to zero here and in the last case; the expected messages show that the file
    // then counts as holding no texts, so in a whole file the records after it become trailing
    // bytes.
    std::string withoutItems = whole;
    withoutItems[25] = 0;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"cut.049", whole.substr(0, 25),
         "Die Datei ist unvollständig: sie endet vor ihrem letzten Text."},
        {"empty.049", withoutItems,
         "Die Datei ist beschädigt: nach ihrem letzten Text folgen weitere Bytes."},
        {"trailing.049", whole + "x",
         "Die Datei ist beschädigt: nach ihrem letzten Text folgen weitere Bytes."},
        {"no-items.049", whole.substr(0, 25) + std::string(1, '\0'),
         "Die Datei enthält nur 0 Texte, die Programme brauchen 716."},
    };
    for (const Case& c : cases) {
        const std::string name = dir.Write(c.name, c.bytes).string();
        EXPECT_EQ(MessageOf(name),
                  "Fehler beim Öffnen der Sprachdatei \"" + name + "\".\r" + c.reason)
            << c.name;
        EXPECT_FALSE(LanguageFileLoaded()) << c.name;
    }
}

// Names from the file system are UTF-8; messages are Windows-1252.
TEST_F(TextTableTest, NonAsciiFolderIsNamedInWindows1252) {
    std::filesystem::create_directory(dir / "appä");
    const std::string missing = (dir / "appä" / "KelvorInstall.049").string();
    try {
        OpenLanguageFile(missing);
        FAIL() << "opened";
    } catch (const framework::Exception& e) {
        // The folder must appear with the single Windows-1252 byte for ä, and its two-byte UTF-8
        // form must not appear.
        EXPECT_NE(e.Message.find("app\xE4/KelvorInstall.049"), std::string::npos) << e.Message;
        EXPECT_EQ(e.Message.find("app\xC3\xA4"), std::string::npos) << e.Message;
    }
}

// Not a regular file, too large or a path beyond 255 characters: refused with
// the name before anything is read or allocated, never waiting on a pipe.
TEST_F(TextTableTest, RefusedFilesNameTheFileAndTheReason) {
    // The guard is set up because opening the fifo for reading could otherwise block the test.
    testsupport::HangGuard guard;
    const auto fifo = dir / "fifo.049";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.049");
    const std::string large = dir.Write("large.049", FileOfEmptyTexts(716)).string();
    // 16 MiB plus one byte, just over the size limit.
    std::filesystem::resize_file(large, (std::uintmax_t{16} << 20) + 1);
    // A folder name of 250 characters, plus the temporary folder and the file name, gives a path
    // beyond 255 characters.
    const std::string deepFolder = (dir / std::string(250, 'd')).string();
    std::filesystem::create_directory(deepFolder);
    const std::string deep = deepFolder + "/KelvorInstall.049";
    struct Case {
        std::string name;
        const char* reason;
    };
    // The directory case fails when the system opens it, so its reason is the system's own text,
    // not a German one.
    const Case cases[] = {
        {fifo.string(), "keine reguläre Datei"},
        {(dir / "zero.049").string(), "keine reguläre Datei"},
        {(dir / ".").string(), "Is a directory"},
        {large, "größer als 16 MiB"},
        {deep, "der Pfad ist länger als 255 Zeichen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf(c.name), "Fehler beim Öffnen der Sprachdatei \"" + c.name +
                                         "\".\rDie Datei \"" + c.name + "\" wird nicht gelesen (" +
                                         c.reason + ").")
            << c.name;
}

// The size comes from the opened file and is checked before the copy is
// allocated: a sparse file of 1 GiB costs nothing.
TEST_F(TextTableTest, OversizedFileIsRefusedBeforeAnythingIsAllocated) {
    const std::string huge = dir.Write("huge.049", FileOfEmptyTexts(716)).string();
    // Resizing leaves a sparse 1 GiB file, so the child stays within its memory only if the file
    // is refused before it is read.
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);
    // The check runs under a memory limit and reports 0 only if the size reason appears; the
    // expected text goes through Windows-1252 and back to match what MessageOf returns.
    const int status = testsupport::ExitStatusWithMemoryLimit([&] {
        const std::string message = MessageOf(huge);
        return message.find(framework::Utf8(framework::Win1252("größer als 16 MiB"))) !=
                       std::string::npos
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
}

// The module registers the classes at its start and lets go of the file at its end.
TEST_F(TextTableTest, ModuleEndReleasesTheFileAndItsName) {
    framework::ModuleRegistry modules;
    RegisterLanguageFileModule(modules);
    modules.StartAll();
    OpenLanguageFile(WriteFile("KelvorInstall.049", {"Ja"}));
    modules.StopAll();
    // Stopping the modules closes the file, clears the framework hook and forgets the name.
    EXPECT_FALSE(LanguageFileLoaded());
    EXPECT_FALSE(framework::LanguageTextsLoaded());
    EXPECT_EQ(CurrentLanguageFileName(), "");
}

} // namespace
