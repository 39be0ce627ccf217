/*
 * Tests loading and saving of language files: a text list object written through the registered
 * stream classes behind a four-byte field and a signature, and optionally inside one of two
 * frames. Saving is checked byte for byte against a hand-built file of two texts, and it replaces
 * the target without leaving a temporary file. Loading is checked to refuse a wrong signature, an
 * unknown or other object class, a cut, trailing bytes, a bad count or a damaged frame with a
 * German message. A bit-flip sweep checks that any damage either fails that way or still gives two
 * texts.
 */
#include "localization/vek_language_file.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "framework/dev_exception.h"
#include "framework/win1252.h"
#include "tests/localization/support/frames.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace localization;

// Four bytes, then the 19-character signature; the tests below change single bytes of this at
// fixed offsets.
const std::string kHeader = std::string("\x13\x00\x00\x00", 4) + "KELVOR Languagefile";
// The exact bytes SaveLanguageFile writes for the texts "Ja" and "", 48 in all; as the cases below
// use them, offset 28 holds the count and offset 36 the first text's length.
const std::string kTwoTexts =
    kHeader + std::string("\x34\xC9\x01\x32\x00\x02\x00\x64\x00\x32\x00", 11) +
    std::string("\x32\xC9\x02\x00\x00\x00\x4A\x61", 8) + std::string("\x32\xC9\x00\x00\x00\x00", 6);

// Runs the call and returns its message in UTF-8, or a marker when it does not throw.
std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const framework::Exception& e) {
        return framework::Utf8(e.Message);
    }
    return "(no exception)";
}

class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::RegisterLanguageStreamClasses(); }
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs; // unregistered class IDs are shown
};

TEST_F(LanguageFileTest, TwoTextFileIsWrittenByteForByte) {
    tLanguageFile file;
    file.Add("Ja");
    file.Add("");
    SaveLanguageFile((dir / "two.049").string(), &file);
    EXPECT_EQ(dir.Read("two.049"), kTwoTexts);
}

TEST_F(LanguageFileTest, TextsAreLookedUpByNumber) {
    const auto file = LoadLanguageFileFromBytes(kTwoTexts);
    EXPECT_EQ(file->Count(), 2);
    EXPECT_EQ(file->GetText(1), "Ja");
    EXPECT_EQ(file->GetText(2), "");
    // Numbers outside 1 to Count, here 0 and 3, give the empty text.
    EXPECT_EQ(file->GetText(0), "");
    EXPECT_EQ(file->GetText(3), "");
}

TEST_F(LanguageFileTest, LimitGrowsByFiftyBeyondAHundredTexts) {
    tLanguageFile file;
    for (int i = 0; i < 101; ++i)
        file.Add("t");
    SaveLanguageFile((dir / "many").string(), &file);
    const std::string bytes = dir.Read("many");
    EXPECT_EQ(bytes.substr(28, 4), std::string("\x65\x00\x96\x00", 4)); // count 101, limit 150
    EXPECT_EQ(LoadLanguageFile((dir / "many").string())->Count(), 101);
}

TEST_F(LanguageFileTest, SavingReplacesTheOldFileAndLeavesNoTemporaryFile) {
    const auto name = dir / "KelvorInstall.049";
    dir.Write("KelvorInstall.049", "old content");
    tLanguageFile file;
    file.Add("Ja");
    file.Add("");
    SaveLanguageFile(name.string(), &file);
    EXPECT_EQ(testsupport::ReadFile(name), kTwoTexts);
    // One entry shows the old file was replaced in place, with no temporary file left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(LanguageFileTest, FramedFilesLoad) {
    const std::string content = kTwoTexts;
    // Both framings unwrap to the same two texts; the bytes added after the content in the first
    // one are not read as part of it.
    for (const std::string& bytes : {testsupport::FrameA(content + "xyz", 3),
                                     testsupport::FrameB(content, std::string(24, '\x77'))}) {
        const auto file = LoadLanguageFileFromBytes(bytes);
        EXPECT_EQ(file->Count(), 2);
        EXPECT_EQ(file->GetText(1), "Ja");
    }
}

TEST_F(LanguageFileTest, LowerCaseHeaderIsAccepted) {
    std::string bytes = kTwoTexts;
    // Offsets 4 to 22 hold the signature, and it is compared without regard to case.
    bytes.replace(4, 19, "kelvor languagefile");
    EXPECT_EQ(LoadLanguageFileFromBytes(bytes)->GetText(1), "Ja");
}

TEST_F(LanguageFileTest, ReadingFailuresGiveTheirMessages) {
    std::string flipped = testsupport::FrameA(kTwoTexts, 0);
    // With no bytes added, flipping the lowest bit at offset 20 of the framed file gives the open
    // error -10.
    flipped[20] = static_cast<char>(flipped[20] ^ 1);
    std::string shortHeader = kTwoTexts;
    // Changing the first byte, or the highest of those four at offset 3, no longer matches the
    // header, so the file is refused as not a language file.
    shortHeader[0] = 18;
    std::string hugeHeader = kTwoTexts;
    hugeHeader[3] = 0x40;
    std::string unregistered = kTwoTexts;
    unregistered[23] = 0x01; // class ID 51457
    // A file whose object is a single text record instead of the list is another class and is
    // refused.
    const std::string item = kHeader + std::string("\x32\xC9\x02\x00\x00\x00\x4A\x61", 8);
    // Two zero bytes where the object should start give no object.
    const std::string noObject = kHeader + std::string("\x00\x00", 2);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"checksum", flipped, "Fehler (-10) beim Öffnen der Datei."},
        {"old format", "FBPR and more",
         "Bei der Datei handelt es sich um eine Sprachdatei im alten Format."},
        {"header", shortHeader, "Bei der Datei handelt es sich nicht um eine Sprachdatei."},
        {"header length", hugeHeader, "Bei der Datei handelt es sich nicht um eine Sprachdatei."},
        {"empty", "", "Bei der Datei handelt es sich nicht um eine Sprachdatei."},
        {"class", unregistered, "Fehler (-5) beim Lesen der Datei."},
        {"other class", item, "Bei der Datei handelt es sich nicht um eine Sprachdatei."},
        {"no object", noObject, "Bei der Datei handelt es sich nicht um eine Sprachdatei."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf([&] { LoadLanguageFileFromBytes(c.bytes); }), c.message) << c.name;
    // Only the unregistered class ID reaches a dialog, so exactly one message was shown.
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.LastMessage().Text, "Get mit nicht registriertem Object (ID:51457)!");
}

TEST_F(LanguageFileTest, MissingFileCannotBeOpened) {
    EXPECT_EQ(MessageOf([&] { LoadLanguageFile((dir / "none.049").string()); }),
              "Fehler (-1) beim Öffnen der Datei.");
}

TEST_F(LanguageFileTest, SavingFailuresNameTheFile) {
    const std::string missingFolder = (dir / "no" / "x.049").string();
    const std::string folderInTheWay = (dir / "folder").string();
    std::filesystem::create_directories(dir / "folder" / "keep");
    tLanguageFile file;
    // A missing folder fails when the file is created, with code -1; a folder at the name fails
    // when writing, with code -4.
    EXPECT_EQ(MessageOf([&] { SaveLanguageFile(missingFolder, &file); }),
              "Fehler (-1) beim Anlegen der Sprachdatei \"" + missingFolder + "\".");
    EXPECT_EQ(MessageOf([&] { SaveLanguageFile(folderInTheWay, &file); }),
              "Fehler (-4) beim Schreiben der Sprachdatei \"" + folderInTheWay + "\".");
    // The folder and its contents survive, and the temporary file beside it is removed.
    EXPECT_TRUE(std::filesystem::exists(dir / "folder" / "keep"));
    EXPECT_FALSE(std::filesystem::exists(folderInTheWay + ".~tmp"));
}

TEST_F(LanguageFileTest, SavingNoFileIsAProgrammingError) {
    try {
        SaveLanguageFile((dir / "x").string(), nullptr);
        FAIL();
    } catch (const framework::EDevException& e) {
        // rfind at position 0 tests that the message starts with this text.
        EXPECT_EQ(framework::Utf8(e.Message).rfind("Ungültige Sprachdateiinstanz.", 0), 0u);
    }
    // No file is created when the object is missing.
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

// A file that does not load completely is refused: every cut of a valid file
// fails with a message, and a single-bit change either fails with a message
// or loads as many texts as the file holds (a letter of the header or of
// "Ja", a field nothing checks, a trailer nothing examines).
TEST_F(LanguageFileTest, DamagedFilesAreRefusedOrLoadWhole) {
    // The plain file, and the same content in both frames.
    const std::string sources[] = {kTwoTexts, testsupport::FrameA(kTwoTexts + "p", 1),
                                   testsupport::FrameB(kTwoTexts, std::string(24, '\0'))};
    int loaded = 0;
    for (const std::string& source : sources) {
        // Every prefix shorter than the whole source must throw with a non-empty message.
        for (size_t cut = 0; cut < source.size(); ++cut) {
            const std::string message =
                MessageOf([&] { LoadLanguageFileFromBytes(source.substr(0, cut)); });
            EXPECT_NE(message, "(no exception)") << cut;
            EXPECT_FALSE(message.empty()) << cut;
        }
        // Each bit is flipped on its own: 384 flips for the 48-byte plain file.
        for (size_t bit = 0; bit < source.size() * 8; ++bit) {
            std::string bytes = source;
            bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
            try {
                const auto file = LoadLanguageFileFromBytes(bytes);
                ++loaded;
                EXPECT_EQ(file->Count(), 2) << bit;
                // A load that succeeds may hold a changed text, but never one longer than the
                // source.
                EXPECT_LE(file->GetText(1).size(), source.size()) << bit;
            } catch (const framework::Exception& e) {
                EXPECT_FALSE(e.Message.empty()) << bit;
            }
        }
    }
    // Some flips touch only letters or unchecked bytes, so at least one load must succeed.
    EXPECT_GT(loaded, 0);
}

TEST_F(LanguageFileTest, IncompleteFilesAreRefused) {
    const std::string cutShort = "Die Datei ist unvollständig: sie endet vor ihrem letzten Text.";
    const std::string trailing =
        "Die Datei ist beschädigt: nach ihrem letzten Text folgen weitere Bytes.";
    std::string count = kTwoTexts;
    count.replace(28, 2, std::string("\xFC\x3F", 2)); // 16380 items announced
    std::string length = kTwoTexts;
    length.replace(36, 4, std::string("\xFF\xFF\xFF\x7F", 4)); // text of 2^31-1 bytes
    std::string noItems = kTwoTexts;
    noItems[25] = 0;
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    // An announced count of 16380 fails in the reader with code -3 rather than as a cut file,
    // while a text length far beyond the remaining bytes and a zero at byte 25 give the cut and
    // the trailing message.
    const Case cases[] = {
        {"last item cut", kTwoTexts.substr(0, kTwoTexts.size() - 6), cutShort},
        {"last byte cut", kTwoTexts.substr(0, kTwoTexts.size() - 1), cutShort},
        {"cut to 25 bytes", kTwoTexts.substr(0, 25), cutShort},
        {"count", count, "Fehler (-3) beim Lesen der Datei."},
        {"length", length, cutShort},
        {"one byte more", kTwoTexts + "x", trailing},
        {"items byte 0", noItems, trailing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf([&] { LoadLanguageFileFromBytes(c.bytes); }), c.message) << c.name;
    // A text of length 0 or less is the empty text, as the format says.
    std::string negative = kTwoTexts;
    // The last four bytes are the second text's length; with all bits set they read as -1.
    negative.replace(kTwoTexts.size() - 4, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(LoadLanguageFileFromBytes(negative)->GetText(2), "");
}

} // namespace
