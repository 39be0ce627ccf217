/*
 * Pins down the memory and file streams that the object stream reads and writes. It covers how the
 * memory buffer grows and reads past its end, and the stored bytes of no object, of a sample item
 * and of short and long strings. It also covers converting short strings to the stream code page
 * and how a set status stops later reads and writes. The file-stream tests cover the opening rules
 * for missing, overlong and non-regular names, short reads and writes, and creation that
 * truncates.
 */
#include "framework/file_io.h"
#include "framework/tvobject_file_stream.h"
#include "framework/tvobject_memory_stream.h"
#include "framework/tvobject_registry.h"
#include "framework/tvobject_stream_item.h"
#include "framework/win1252.h"
#include "tests/framework/support/process_guards.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/stream_classes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

using namespace framework;

namespace {

// Copies exactly Size bytes; the buffer behind Memory can be larger.
std::string Content(tTVMemoryStream& stream) {
    return std::string(stream.Memory(), static_cast<std::size_t>(stream.Size()));
}

// Rewinds after writing, so the next call reads from the first byte.
void Fill(tTVMemoryStream& stream, const std::string& bytes) {
    stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream.SetPosition(0);
}

// Declares no ClassID, so Put has no id to write for it.
class Unnamed : public tStreamable {};

} // namespace

TEST(MemoryStream, GrowsInWholeGranules) {
    tTVMemoryStream stream(1);
    // Even a requested capacity of 1 yields one whole 4096-byte granule.
    EXPECT_EQ(stream.Capacity(), 4096);
    std::string block(4097, 'x');
    EXPECT_EQ(stream.Write(block.data(), 4097), 4097);
    // 4097 bytes need a second granule, so capacity rounds up to 8192 rather than to 4097.
    EXPECT_EQ(stream.Capacity(), 8192);
    EXPECT_EQ(stream.Size(), 4097);
    // Shrinking the capacity below the data cuts Size to match.
    stream.SetCapacity(0);
    EXPECT_EQ(stream.Capacity(), 0);
    EXPECT_EQ(stream.Size(), 0);
}

TEST(MemoryStream, ReadPastEndIsShortWithoutStatus) {
    tTVMemoryStream stream(0);
    Fill(stream, "abc");
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 8), 3);
    // A read at the end returns 0 and leaves the status at 0.
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    EXPECT_EQ(stream.Status(), 0);
    // Origin 0 counts from the start, so this puts the position before the first byte, where a
    // read gets nothing.
    stream.Seek(-1, 0);
    EXPECT_EQ(stream.Read(buffer, 1), 0);
    // Origin 2 counts from the end: 3 bytes less 1 gives position 2.
    EXPECT_EQ(stream.Seek(-1, 2), 2);
    // A negative count writes nothing.
    EXPECT_EQ(stream.Write("Z", -1), 0);
}

TEST(MemoryStream, ClearReleasesEverything) {
    tTVMemoryStream stream(0);
    Fill(stream, "abc");
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Position(), 0);
    // Clear drops the buffer itself, not only the data.
    EXPECT_EQ(stream.Capacity(), 0);
}

TEST(ObjectStream, NoObjectIsTwoZeroBytes) {
    tTVMemoryStream stream(0);
    stream.Put(nullptr);
    // A missing object is stored as class id 0 in two bytes and reads back as nullptr with no
    // error.
    EXPECT_EQ(Content(stream), std::string("\0\0", 2));
    stream.SetPosition(0);
    EXPECT_EQ(stream.Get(), nullptr);
    EXPECT_EQ(stream.Status(), 0);
}

TEST(ObjectStream, StreamItemStoredForm) {
    testsupport::RegisterStreamClassesOnce();
    tStreamItem item;
    item.Text = NewStr("Ab");
    item.SmallValue = -2;
    item.Value = 0x01020304;
    tTVMemoryStream stream(0);
    stream.Put(&item);
    EXPECT_EQ(Content(stream), std::string("\xB4\x5F\x02"
                                           "Ab\xFE\xFF\x04\x03\x02\x01",
                                           11));
    stream.SetPosition(0);
    auto copy = stream.Get();
    auto* loaded = dynamic_cast<tStreamItem*>(copy.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Text.Text(), "Ab");
    EXPECT_EQ(loaded->SmallValue, -2);
    EXPECT_EQ(loaded->Value, 0x01020304);
}

TEST(ObjectStream, CloneIsADeepCopyWithoutConversion) {
    testsupport::RegisterStreamClassesOnce();
    tStreamItem item;
    item.Text = NewStr(Win1252("Größe À"));
    item.Value = 7;
    // Clone does not pass through the stream code page: the À that WriteStr turns into A survives
    // here.
    auto copy = item.Clone();
    auto* clone = dynamic_cast<tStreamItem*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, &item);
    EXPECT_EQ(clone->Text.Text(), Win1252("Größe À"));
    EXPECT_EQ(clone->Value, 7);
}

TEST(ObjectStream, UnregisteredClassStopsTheStreamWithOneMessage) {
    testsupport::ScriptedDialogs dialogs;
    tTVMemoryStream stream(0);
    Fill(stream, std::string("\x39\x30\x00\x00", 4));
    // ErrorInfo is preset so the checks below show that the unregistered-class stop leaves it
    // untouched.
    stream.ErrorInfo = 9;
    EXPECT_EQ(stream.Get(), nullptr);
    EXPECT_EQ(stream.Status(), StreamUnregisteredClass);
    EXPECT_EQ(stream.ErrorInfo, 9);
    // With the status set, a second Get returns nullptr without reading further: the position
    // stays after the two id bytes and no second message appears.
    EXPECT_EQ(stream.Get(), nullptr);
    EXPECT_EQ(stream.Position(), 2);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.LastMessage().Kind, MessageKind::Error);
    // The message names 12345, the id held in the first two bytes.
    EXPECT_EQ(dialogs.LastMessage().Text, "Get mit nicht registriertem Object (ID:12345)!");
}

TEST(ObjectStream, ClassWithoutIDCannotBeWritten) {
    Unnamed object;
    tTVMemoryStream stream(0);
    try {
        stream.Put(&object);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, Win1252("Für die Klasse Unnamed wurde keine ClassID definiert."));
    }
}

TEST(ObjectStream, StatusStopsEveryOperation) {
    tTVMemoryStream stream(0);
    // Setting an error by hand puts the stream into the failed state that each later call checks.
    stream.Error(-4, 3);
    stream.Put(nullptr);
    stream.WriteStr(NewStr("x"));
    stream.WriteLongStr("abc");
    // None of the three writes reached the buffer, and ErrorInfo keeps the value given to Error.
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.ErrorInfo, 3);
    // A read in the failed state gives the empty reference, not an allocated empty string.
    EXPECT_TRUE(stream.ReadStr().IsEmptyRef());
}

TEST(ShortStrings, EmptyFormsWriteOneZeroAndReadAsEmptyReference) {
    // The empty reference and an allocated empty string are stored the same way.
    for (const PString& empty : {PString(), NewStr("")}) {
        tTVMemoryStream stream(0);
        stream.WriteStr(empty);
        EXPECT_EQ(Content(stream), std::string(1, '\0'));
        stream.SetPosition(0);
        // A zero length reads as the empty reference, so an allocated empty string does not
        // survive the round trip.
        EXPECT_TRUE(stream.ReadStr().IsEmptyRef());
    }
}

TEST(ShortStrings, ConvertedToTheStreamCodePage) {
    struct Case {
        std::string text, stored, readBack;
    };
    const Case cases[] = {
        {Win1252("Größe"), "\x47\x72\x94\xE1\x65", Win1252("Größe")},
        {Win1252("À"), "\x41", "A"},
    };
    for (const Case& c : cases) {
        tTVMemoryStream stream(0);
        stream.WriteStr(NewStr(c.text));
        // Stored as one length byte that counts the converted bytes, followed by those bytes.
        EXPECT_EQ(Content(stream), std::string(1, static_cast<char>(c.stored.size())) + c.stored);
        stream.SetPosition(0);
        // A letter with no counterpart in the stream code page is stored as its plain letter, so À
        // comes back as A while Größe comes back unchanged.
        EXPECT_EQ(stream.ReadStr().Text(), c.readBack);
    }
}

TEST(ShortStrings, UnconvertedStreamKeepsBytes) {
    tTVMemoryStream stream(0);
    // With conversion off, the Windows-1252 byte is written as it is, after its length byte.
    stream.ConvertStrings = false;
    stream.WriteStr(NewStr(Win1252("À")));
    EXPECT_EQ(Content(stream), "\x01\xC0");
}

TEST(ShortStrings, ValueSemantics) {
    EXPECT_TRUE(PString().IsEmptyRef());
    EXPECT_FALSE(NewStr("").IsEmptyRef());
    EXPECT_EQ(PStrToStr(PString()), "");
    // Short strings hold at most 255 characters; longer text is cut.
    EXPECT_EQ(NewStr(std::string(300, 'a')).Length(), 255);
    PString s = NewStr("abc");
    AssignStr(s, "xyz");
    EXPECT_EQ(s.Text(), "xyz");
    AssignStr(s, "");
    // Assigning empty text keeps an allocated string; only DisposeStr makes the empty reference.
    EXPECT_FALSE(s.IsEmptyRef());
    DisposeStr(s);
    EXPECT_TRUE(s.IsEmptyRef());
}

TEST(ShortStrings, TruncatedStringKeepsWhatIsThere) {
    tTVMemoryStream stream(0);
    Fill(stream, "\x05"
                 "ab");
    // The length byte promises 5 bytes but only 2 exist; the read keeps those 2.
    EXPECT_EQ(stream.ReadStr().Text(), "ab");
}

TEST(LongStrings, StoredFormAndNonPositiveLengths) {
    tTVMemoryStream stream(0);
    stream.WriteLongStr(Win1252("Größe"));
    stream.WriteLongStr("");
    // Long strings carry a four-byte length and keep the Windows-1252 bytes unconverted; the empty
    // string is a zero length alone, giving 4 + 5 + 4 = 13 bytes.
    EXPECT_EQ(Content(stream), std::string("\x05\0\0\0Gr\xF6\xDF"
                                           "e\0\0\0\0",
                                           13));
    stream.SetPosition(0);
    std::string text = "old";
    // ReadLongStr replaces the target text; the old content is not kept.
    stream.ReadLongStr(text);
    EXPECT_EQ(text, Win1252("Größe"));
    stream.ReadLongStr(text);
    EXPECT_EQ(text, "");
    tTVMemoryStream negative(0);
    Fill(negative, std::string("\xFF\xFF\xFF\xFF"
                               "abc",
                               7));
    // A negative length reads as an empty string.
    negative.ReadLongStr(text);
    EXPECT_EQ(text, "");
}

TEST(LongStrings, HugeLengthInSmallFileCostsOnlyTheBytesThere) {
    testsupport::TempDir dir;
    // The length claims 0x7FFFFFFF bytes while only 36 follow.
    const std::string bytes = std::string("\xFF\xFF\xFF\x7F", 4) + std::string(36, 'q');
    tTVFileStream file(dir.Write("long.bin", bytes).string(), 0);
    std::string text;
    file.ReadLongStr(text);
    // The file stream keeps the 36 bytes that are there and flags the shortfall.
    EXPECT_EQ(text, std::string(36, 'q'));
    EXPECT_EQ(file.Status(), StreamReadShort);

    tTVMemoryStream memory(0);
    Fill(memory, bytes);
    memory.ReadLongStr(text);
    EXPECT_EQ(text, std::string(36, 'q'));
    // The memory stream keeps the same 36 bytes but, as with any of its reads past the end, sets
    // no status.
    EXPECT_EQ(memory.Status(), 0);
}

TEST(FileStream, MissingFileFailsToOpen) {
    testsupport::TempDir dir;
    tTVFileStream stream((dir / "missing.dat").string(), 0);
    EXPECT_EQ(stream.Status(), StreamOpenFailed);
    EXPECT_EQ(stream.ErrorInfo, 1);
    // After a failed open, a read gives the empty result.
    EXPECT_TRUE(stream.ReadStr().IsEmptyRef());
}

TEST(FileStream, ShortReadSetsStatusAndStopsLaterReads) {
    testsupport::TempDir dir;
    const auto path = dir.Write("short.dat", "\x03"
                                             "ab");
    tTVFileStream stream(path.string(), 0);
    EXPECT_EQ(stream.ReadStr().Text(), "ab");
    EXPECT_EQ(stream.Status(), StreamReadShort);
    // Once the short read has set the status, later reads return 0.
    EXPECT_EQ(stream.ReadByte(), 0);
}

TEST(FileStream, CreateTruncatesAndWrites) {
    testsupport::TempDir dir;
    const auto path = dir.Write("out.dat", "old content");
    {
        tTVFileStream stream(path.string(), kStreamCreate);
        stream.WriteInt16(16);
        EXPECT_EQ(stream.Status(), 0);
        // kStreamCreate dropped the old eleven bytes: only the two just written remain.
        EXPECT_EQ(stream.Size(), 2);
    }
    // Leaving the block closed the stream before the file is read back.
    EXPECT_EQ(testsupport::ReadFile(path), std::string("\x10\0", 2));
}

// A name beyond the framework's 255 characters is refused, never cut: the cut
// name may be another file that exists.
TEST(FileStream, NameLongerThan255CharactersIsRefusedNotCut) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    // Pads the name to exactly 255 bytes, the longest that opens, and creates that file so that a
    // cut name would find something.
    const std::string cut = folder + std::string(255 - folder.size(), 'n');
    dir.Write(cut.substr(folder.size()), "another file");
    // One ASCII letter more, one two-byte letter more, or 300 letters: each is refused and the
    // name is kept as given.
    for (const std::string& name : {cut + "n", cut + "\xC3\xA4", std::string(300, 'n')}) {
        tTVFileStream stream(name, 0);
        EXPECT_EQ(stream.FileName, name);
        EXPECT_EQ(stream.Status(), StreamOpenFailed);
        EXPECT_EQ(stream.OpenError, kNameTooLong);
        EXPECT_EQ(stream.ReadByte(), 0);
    }
    // 255 characters, one of them written with two bytes, still open.
    const std::string twoByte = folder + std::string(254 - folder.size(), 'u') + "\xC3\xA4";
    dir.Write(twoByte.substr(folder.size()), "x");
    // This name is 256 bytes long yet opens, so the limit counts characters, not bytes.
    tTVFileStream stream(twoByte, 0);
    EXPECT_EQ(stream.Status(), StreamOk);
    EXPECT_EQ(stream.ReadByte(), 'x');
}

// Only regular files: a pipe or device never blocks the open, a folder is no file.
TEST(FileStream, WhatIsNotARegularFileIsRefused) {
    testsupport::HangGuard guard;
    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    for (const char* name : {"fifo", "folder", "zero"})
        for (int mode : {0, 1, 2, kStreamCreate}) {
            tTVFileStream stream((dir / name).string(), mode);
            EXPECT_EQ(stream.Status(), StreamOpenFailed) << name << " " << mode;
            // A folder reports EISDIR; the pipe and the link to a device report kNotRegularFile.
            EXPECT_EQ(stream.OpenError, std::string(name) == "folder" ? EISDIR : kNotRegularFile)
                << name << " " << mode;
        }
    // Even the create mode left the pipe and the link in place.
    EXPECT_EQ(std::filesystem::status(dir / "fifo").type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "zero"));
}

TEST(FileStream, WriteToReadOnlyFileIsShort) {
    testsupport::TempDir dir;
    const auto path = dir.Write("ro.dat", "x");
    tTVFileStream stream(path.string(), 0);
    // Mode 0 opens for reading, as in every read test here, so the first write ends with
    // StreamWriteShort.
    stream.WriteByte(1);
    EXPECT_EQ(stream.Status(), StreamWriteShort);
}
