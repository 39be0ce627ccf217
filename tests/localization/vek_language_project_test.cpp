/*
 * Tests loading, querying, saving and filling from language project files and range item files.
 * Each fixture is built as bytes by test support helpers, then either loaded straight from memory
 * or written into a temporary folder and loaded by path. The assertions check lookups by position
 * and by language ID, byte-exact round trips, modification flags, and the fallback to language 0
 * when a language file is filled. They also check the exact German message for every damaged,
 * refused or unwritable file. The fixture registers the stream classes in SetUp, before any test
 * reads an object.
 */
#include "localization/vek_language_project.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/dev_exception.h"
#include "framework/tvobject_memory_stream.h"
#include "framework/win1252.h"
#include "tests/framework/support/process_guards.h"
#include "tests/localization/support/frames.h"
#include "tests/localization/support/project_bytes.h"
#include "tests/localization/support/stream_classes.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace localization;
namespace ts = testsupport;

// Runs the call and returns the framework exception's message as UTF-8, so it compares directly
// with the UTF-8 literals in this file. Other exception types pass through. "(no exception)" never
// equals an expected message, so a call that should have thrown fails the comparison visibly.
std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const framework::Exception& e) {
        return framework::Utf8(e.Message);
    }
    return "(no exception)";
}

// Two range items: "Titel" with category "ProgrammeInstallieren" and entries for languages 0
// ("Installieren") and 1 (empty), and "Leer" with no category and no language entries. Later tests
// cut the file after its first 22 bytes and splice a different header in front of the rest.
const std::string kRangeItems = ts::RangeItemsFile({
    ts::RangeItem("Titel", "ProgrammeInstallieren",
                  {ts::LanguageItem(0, "Installieren"), ts::LanguageItem(1, "")}),
    ts::RangeItem("Leer", "", {}),
});

// A version-2 project whose three languages carry IDs 0, 1 and 3. The gap at ID 2 lets position
// and ID differ: ID 3 sits at position 2. Range "Drucken" has an empty folder, which shows how
// GetFileName joins an empty folder.
const std::string kProject =
    ts::ProjectFile(2,
                    {ts::Language(0, "C:\\Kelvor\\KelvorInstall.049"),
                     ts::Language(1, "KelvorInstall.044"), ts::Language(3, "KelvorInstall.007")},
                    {ts::Range("Allgemein", "C:\\Sprachen"), ts::Range("Drucken", "")});

class LanguageProjectTest : public ::testing::Test {
protected:
    // Every test reads streamed objects; the "class" case below shows reading failing with -5 when
    // a class is not registered.
    void SetUp() override { ts::RegisterLanguageStreamClasses(); }
    ts::TempDir dir;
    ts::ScriptedDialogs dialogs; // unregistered class IDs are shown
};

// Both versions must load the same languages and ranges. Version2Byte is expected as 7 for version
// 2 and as 0 for version 1. GetLanguage(1) is the second language by position, the one with ID 3,
// hence file name "b".
TEST_F(LanguageProjectTest, ProjectOfVersionOneOrTwoLoads) {
    for (std::uint8_t version : {1, 2}) {
        const auto project = LoadLanguageProjectFromBytes(ts::ProjectFile(
            version, {ts::Language(0, "a"), ts::Language(3, "b")}, {ts::Range("R", "")}));
        EXPECT_EQ(project->RangeCount(), 1);
        EXPECT_EQ(project->GetRange(0)->Name, "R");
        EXPECT_EQ(project->GetLanguage(1)->FileName, "b");
        EXPECT_EQ(project->Version2Byte, version == 2 ? 7 : 0);
    }
}

TEST_F(LanguageProjectTest, ProjectAnswersItsLanguagesAndRanges) {
    const auto project = LoadLanguageProjectFromBytes(kProject);
    // GetLanguages ORs one bit per language ID, here the bits for 0, 1 and 3. IndexOfLanguage maps
    // an ID to a position: ID 3 is third, so 2. An unknown ID gives -1.
    EXPECT_EQ(project->GetLanguages(), LanguageBit(0) | LanguageBit(1) | LanguageBit(3));
    EXPECT_EQ(project->IndexOfLanguage(3), 2);
    EXPECT_EQ(project->IndexOfLanguage(4), -1);
    EXPECT_EQ(project->GetLanguage(2)->GetName(), "Russisch");
    // GetRange returns nullptr on both sides of the valid range 0..RangeCount()-1, not only past
    // the end.
    EXPECT_EQ(project->GetRange(2), nullptr);
    EXPECT_EQ(project->GetRange(-1), nullptr);
    // The file name is folder, backslash, range name and ".dri". With an empty folder the
    // backslash is kept, so "Drucken" becomes "\Drucken.dri".
    EXPECT_EQ(project->GetRange(0)->GetFileName(), "C:\\Sprachen\\Allgemein.dri");
    EXPECT_EQ(project->GetRange(1)->GetFileName(), "\\Drucken.dri");
}

TEST_F(LanguageProjectTest, StoredFormsAreWrittenAsRead) {
    const auto project = LoadLanguageProjectFromBytes(kProject);
    framework::tTVMemoryStream stream(0);
    // The header string is written before the object, as in the file, so the whole stream must
    // equal kProject byte for byte.
    stream.WriteLongStr("KELVOR Language Project");
    stream.Put(project.get());
    EXPECT_EQ(std::string(stream.Memory(), static_cast<size_t>(stream.Size())), kProject);
}

TEST_F(LanguageProjectTest, RangeItemsFileRoundTripsByteForByte) {
    const auto items = LoadRangeItemsFromBytes(kRangeItems, "x.dri");
    const std::string name = (dir / "Allgemein.dri").string();
    // An empty file is not enough: the saved bytes must equal the loaded ones, and loading by path
    // must give the first text back.
    SaveRangeProject(name, items.get());
    EXPECT_EQ(ts::ReadFile(name), kRangeItems);
    EXPECT_EQ(LoadRangeItems(name)->GetRangeItem(0)->GetText(0), "Installieren");
}

TEST_F(LanguageProjectTest, RangeItemTextsAndCategories) {
    const auto items = LoadRangeItemsFromBytes(kRangeItems, "x.dri");
    const tRangeItem* item = items->GetRangeItem(0);
    EXPECT_EQ(item->GetText(0), "Installieren");
    // A language entry with empty text and a language with no entry at all (2) both read as "".
    EXPECT_EQ(item->GetText(1), "");
    EXPECT_EQ(item->GetText(2), "");
    EXPECT_EQ(item->IndexOfLanguage(1), 1);
    EXPECT_EQ(item->GetLanguageItem(2), nullptr);
    // A category matches when any string in the list equals it without regard to case. An empty
    // string matches only an item whose category is empty, as "Leer" is. AnyMatchesCategory is
    // true when one item matches.
    EXPECT_TRUE(item->MatchesCategory({"Drucken", "programmeinstallieren"}));
    EXPECT_FALSE(item->MatchesCategory({""}));
    EXPECT_TRUE(items->GetRangeItem(1)->MatchesCategory({""}));
    EXPECT_TRUE(items->AnyMatchesCategory({"PROGRAMMEINSTALLIEREN"}));
    EXPECT_FALSE(items->AnyMatchesCategory({"Drucken"}));
}

TEST_F(LanguageProjectTest, SetTextMarksOnlyRealChanges) {
    const auto items = LoadRangeItemsFromBytes(kRangeItems, "x.dri");
    tRangeItem* item = items->GetRangeItem(0);
    // Setting the text already stored leaves nothing modified.
    item->SetText(0, "Installieren");
    EXPECT_FALSE(items->IsModified());
    // Setting language 2, which had no entry, appends one at position 2 and marks the range item
    // itself modified, even though the text is empty.
    item->SetText(2, "");
    EXPECT_TRUE(item->Modified);
    EXPECT_EQ(item->IndexOfLanguage(2), 2);
    items->ClearModified();
    // Changing an existing entry marks only that language entry, not the range item. IsModified
    // still reports it, so it looks into the language entries as well, and ClearModified resets
    // both levels.
    item->SetText(1, "Install");
    EXPECT_FALSE(item->Modified);
    EXPECT_TRUE(item->GetLanguageItem(1)->Modified);
    EXPECT_TRUE(items->IsModified());
    items->ClearModified();
    EXPECT_FALSE(items->IsModified());
}

TEST_F(LanguageProjectTest, MissingOrEmptyObjectsReadAsEmpty) {
    // A range item of version 0, and one whose language items are missing (ID 0).
    const std::string versionZero = ts::U16(51501) + '\0';
    const std::string noItems =
        ts::U16(51501) + '\x01' + ts::LongStr("N") + ts::LongStr("K") + ts::U16(0);
    const auto items =
        LoadRangeItemsFromBytes(ts::RangeItemsFile({versionZero, noItems, ts::U16(0)}), "x.dri");
    ASSERT_EQ(items->Count(), 3);
    EXPECT_EQ(items->GetRangeItem(0)->GetText(0), "");
    EXPECT_EQ(items->GetRangeItem(0)->Category, "");
    EXPECT_EQ(items->GetRangeItem(2), nullptr);
    tRangeItem* item = items->GetRangeItem(1);
    EXPECT_EQ(item->GetText(0), "");
    // SetText must work on an item whose language entry list was never read.
    item->SetText(1, "Text");
    EXPECT_EQ(item->GetText(1), "Text");
}

TEST_F(LanguageProjectTest, MissingRangeItemsFileIsNoError) {
    // Unlike LoadLanguageProject, which throws -1 for a missing file (see below), a missing range
    // item file yields nullptr.
    EXPECT_EQ(LoadRangeItems((dir / "Fehlt.dri").string()), nullptr);
}

TEST_F(LanguageProjectTest, FramedRangeItemsFilesLoad) {
    // Both framings wrap the same two items; FrameA has two extra bytes after them. Loading must
    // unwrap either one to the plain item list.
    for (const std::string& bytes :
         {ts::FrameA(kRangeItems + "ab", 2), ts::FrameB(kRangeItems, std::string(24, '\x11'))})
        EXPECT_EQ(LoadRangeItemsFromBytes(bytes, "x.dri")->Count(), 2);
}

TEST_F(LanguageProjectTest, RangeItemsFailuresNameTheFile) {
    std::string flipped = ts::FrameA(kRangeItems, 0);
    // XOR with 4 flips bit 2 of byte 40 inside the framed data; the file is expected to be refused
    // on opening with -10.
    flipped[40] = static_cast<char>(flipped[40] ^ 4);
    std::string unregistered = kRangeItems;
    // Byte 22 is the first byte after the header. Setting it to 1 makes the object's class
    // unregistered, which is expected as -5 when reading.
    unregistered[22] = 0x01;
    // The header is shortened by one letter and the item bytes kept, so only the header check can
    // refuse it.
    const std::string header = ts::LongStr("KELVOR Range Item") + kRangeItems.substr(22);
    // A range item header placed in front of a project body must also be refused as "not a range
    // item file". Each message names the file given to the loader.
    const std::string project = ts::LongStr("KELVOR Range Items") + kProject.substr(27);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"checksum", flipped, "Fehler (-10) beim Öffnen der Bereichseintragsdatei \"R.dri\"."},
        {"header", header,
         "Bei der Datei \"R.dri\" handelt es sich nicht um eine Bereichseintragsdatei."},
        {"class", unregistered, "Fehler (-5) beim Lesen der Bereichseintragsdatei \"R.dri\"."},
        {"other class", project,
         "Bei der Datei \"R.dri\" handelt es sich nicht um eine Bereichseintragsdatei."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf([&] { LoadRangeItemsFromBytes(c.bytes, "R.dri"); }), c.message)
            << c.name;
}

TEST_F(LanguageProjectTest, ProjectFailuresGiveTheirMessages) {
    const std::string cut = (dir / "cut.dlp").string();
    const std::string missing = (dir / "KELVOR.dlp").string();
    // Only the first 60 bytes of the project are kept, so reading runs out partway (-3), while a
    // missing file fails on opening (-1).
    dir.Write("cut.dlp", kProject.substr(0, 60));
    EXPECT_EQ(MessageOf([&] { LoadLanguageProject(missing); }),
              "Fehler (-1) beim Öffnen der Datei.");
    EXPECT_EQ(MessageOf([&] { LoadLanguageProject(cut); }), "Fehler (-3) beim Lesen der Datei.");
    // Project messages, unlike range item messages, name no file.
    EXPECT_EQ(MessageOf([&] { LoadLanguageProjectFromBytes(kRangeItems); }),
              "Bei der Datei handelt es sich nicht um eine Sprachprojektdatei.");
    EXPECT_EQ(MessageOf([&] {
                  // The header comparison is case-sensitive; a lowercase header is refused, unlike
                  // category matching.
                  LoadLanguageProjectFromBytes(ts::LongStr("kelvor language project") + ts::U16(0));
              }),
              "Bei der Datei handelt es sich nicht um eine Sprachprojektdatei.");
}

// Names from the file system are UTF-8; messages are Windows-1252.
TEST_F(LanguageProjectTest, NonAsciiFolderIsNamedInWindows1252) {
    std::filesystem::create_directory(dir / "appä");
    const std::string header = ts::LongStr("KELVOR Range Item") + kRangeItems.substr(22);
    const std::string wrong = dir.Write("appä/R.dri", header).string();
    const std::string missingFolder = (dir / "appä" / "no" / "x.dri").string();
    const tRangeItems items;
    // e.Message is compared raw below, not through Utf8, so the expected folder must be the
    // Windows-1252 form of the UTF-8 path.
    const std::string folder = framework::Win1252(dir.Path().string() + "/appä/");
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        {[&] { LoadRangeItems(wrong); }, "Bei der Datei \"" + folder +
                                             "R.dri\" handelt es sich nicht um eine "
                                             "Bereichseintragsdatei."},
        {[&] { SaveRangeProject(missingFolder, &items); },
         "Fehler (-1) beim Anlegen der Bereichseintragsdatei \"" + folder + "no/x.dri\"."},
        {[&] { LoadLanguageProject((dir / "appä").string()); },
         "Die Datei \"" + folder.substr(0, folder.size() - 1) +
             "\" wird nicht gelesen (Is a directory)."},
    };
    for (const Case& c : cases)
        try {
            c.call();
            // Reaching this line means the call returned without throwing; the expected message is
            // printed as the failure.
            ADD_FAILURE() << c.message;
        } catch (const framework::Exception& e) {
            EXPECT_EQ(e.Message, c.message);
        }
}

// Range items and projects that are not regular files or too large are
// refused with their name, never read and never waited on.
TEST_F(LanguageProjectTest, RefusedFilesNameTheFileAndTheReason) {
    testsupport::HangGuard guard;
    const auto fifo = dir / "fifo.dri";
    // Opening a FIFO for reading blocks until a writer appears, and /dev/zero never ends. Both
    // must be refused from the file's type alone, before any read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.dlp");
    const std::string large = dir.Write("large.dri", kRangeItems).string();
    // One byte over 16 MiB is refused with the size as the reason.
    std::filesystem::resize_file(large, (std::uintmax_t{16} << 20) + 1);
    const std::string limit = dir.Write("limit.dri", kRangeItems).string();
    // Exactly 16 MiB is still read, so the limit is inclusive.
    std::filesystem::resize_file(limit, std::uintmax_t{16} << 20);
    EXPECT_EQ(MessageOf([&] { LoadRangeItems(fifo.string()); }),
              "Die Datei \"" + fifo.string() + "\" wird nicht gelesen (keine reguläre Datei).");
    EXPECT_EQ(MessageOf([&] { LoadLanguageProject((dir / "zero.dlp").string()); }),
              "Die Datei \"" + (dir / "zero.dlp").string() +
                  "\" wird nicht gelesen (keine reguläre Datei).");
    EXPECT_EQ(MessageOf([&] { LoadRangeItems(large); }),
              "Die Datei \"" + large + "\" wird nicht gelesen (größer als 16 MiB).");
    // At the limit the file is read; the zeros after the items are ignored, as
    // a range items file cut short or padded is not checked.
    EXPECT_EQ(LoadRangeItems(limit)->Count(), 2);
}

TEST_F(LanguageProjectTest, SavingRangeItemsFailures) {
    try {
        // A null item list is a programming error (EDevException). Only the message prefix is
        // checked, via rfind at position 0.
        SaveRangeProject((dir / "x.dri").string(), nullptr);
        FAIL();
    } catch (const framework::EDevException& e) {
        EXPECT_EQ(framework::Utf8(e.Message).rfind("Ungültige Bereichseintragsliste.", 0), 0u);
    }
    const tRangeItems items;
    const std::string missingFolder = (dir / "no" / "x.dri").string();
    EXPECT_EQ(MessageOf([&] { SaveRangeProject(missingFolder, &items); }),
              "Fehler (-1) beim Anlegen der Bereichseintragsdatei \"" + missingFolder + "\".");
    // A non-empty folder sits at the target path. The expected error is -4 on writing, where a
    // missing parent folder gives -1 on creating.
    std::filesystem::create_directories(dir / "in the way.dri" / "keep");
    const std::string inTheWay = (dir / "in the way.dri").string();
    EXPECT_EQ(MessageOf([&] { SaveRangeProject(inTheWay, &items); }),
              "Fehler (-4) beim Schreiben der Bereichseintragsdatei \"" + inTheWay + "\".");
}

TEST_F(LanguageProjectTest, FillingFallsBackToGermanOnlyWithoutAnEntry) {
    const auto items = LoadRangeItemsFromBytes(kRangeItems, "x.dri");
    tLanguageFile english;
    // Filling takes a language position. Language 1 has an entry for the first item, so its empty
    // text is kept.
    FillLanguageFile(&english, items.get(), 1);
    tLanguageFile portuguese;
    // Language 2 has no entry, so the first item falls back to the language 0 text. "Leer" has no
    // entries at all and stays "".
    FillLanguageFile(&portuguese, items.get(), 2);
    // The file holds one text per range item, numbered here from 1: GetText(1) is "Titel",
    // GetText(2) is "Leer".
    EXPECT_EQ(english.Count(), 2);
    EXPECT_EQ(english.GetText(1), "");
    EXPECT_EQ(portuguese.GetText(1), "Installieren");
    EXPECT_EQ(portuguese.GetText(2), "");
    // A null target file or a null item list each throw; only the message prefix is compared.
    EXPECT_EQ(MessageOf([&] {
                  FillLanguageFile(nullptr, items.get(), 0);
              }).rfind("Ungültige Sprachdateiinstanz.", 0),
              0u);
    EXPECT_EQ(MessageOf([&] {
                  FillLanguageFile(&english, nullptr, 0);
              }).rfind("Ungültie Eintragslisteninstanz.", 0),
              0u);
}

// Every cut and single-bit change loads or fails with a message.
// Every cut and single-bit change loads or fails with a message. A cut never
// loads more objects than the whole file holds (range items cut short load
// with what is there); a changed count never beyond a collection's limit.
TEST_F(LanguageProjectTest, DamagedFilesLoadOrFailCleanly) {
    // Counts of damaged inputs that loaded and that threw. Both must be non-zero, so the mutations
    // reach the checks without every one of them failing.
    struct Outcome {
        int loaded = 0;
        int failed = 0;
    };
    // Feeds load every prefix shorter than source and every single-bit flip of it. A load may
    // throw only with a non-empty message. Otherwise the count it returns must stay within whole
    // for cuts and within 16380 for flips. For example, an N-byte source gives N cuts and 8N
    // flips.
    auto each = [](const std::string& source, int whole,
                   const std::function<int(const std::string&)>& load) {
        Outcome outcome;
        // The byte count is streamed on failure so the offending input can be told apart.
        auto guarded = [&](const std::string& bytes, int most) {
            try {
                EXPECT_LE(load(bytes), most) << bytes.size();
                ++outcome.loaded;
            } catch (const framework::Exception& e) {
                EXPECT_FALSE(e.Message.empty());
                ++outcome.failed;
            }
        };
        for (size_t cut = 0; cut < source.size(); ++cut)
            guarded(source.substr(0, cut), whole);
        for (size_t bit = 0; bit < source.size() * 8; ++bit) {
            std::string bytes = source;
            bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
            guarded(bytes, 16380);
        }
        EXPECT_GT(outcome.loaded, 0);
        EXPECT_GT(outcome.failed, 0);
    };
    // Besides loading, the callback calls GetRange from -1 through RangeCount(), one past each
    // end, and builds every file name, so lookups run on damaged data too.
    each(kProject, 2, [](const std::string& bytes) {
        const auto project = LoadLanguageProjectFromBytes(bytes);
        for (int i = -1; i <= project->RangeCount(); ++i)
            if (const tRange* range = project->GetRange(i))
                range->GetFileName();
        project->GetLanguages();
        return project->RangeCount();
    });
    // The plain and the framed form are both mutated, so frame damage and item damage each get
    // covered.
    for (const std::string& source : {kRangeItems, ts::FrameA(kRangeItems, 0)})
        each(source, 2, [](const std::string& bytes) {
            const auto items = LoadRangeItemsFromBytes(bytes, "x.dri");
            tLanguageFile file;
            FillLanguageFile(&file, items.get(), 1);
            // Filling must give exactly one text per loaded item, even for damaged items.
            EXPECT_EQ(file.Count(), items->Count());
            items->AnyMatchesCategory({"a"});
            return items->Count();
        });
}

TEST_F(LanguageProjectTest, OversizedLengthsAreHarmless) {
    // An item whose name length field is far larger than the file.
    const std::string hugeName =
        ts::RangeItemsFile({ts::U16(51501) + '\x01' + std::string("\xFF\xFF\xFF\x7F", 4)});
    const auto items = LoadRangeItemsFromBytes(hugeName, "x.dri");
    // The name read must be shorter than the whole file, which means the read stopped at the
    // available bytes.
    EXPECT_LT(items->GetRangeItem(0)->Name.size(), hugeName.size());
}

} // namespace
