/*
 * Tests the cached file stream, which either reads a whole file into memory and unframes it, or
 * collects written bytes and puts them in place of the target only on Close. Reading accepts only
 * regular files of at most kMaxFileSize under a name of at most 255 characters, and reports
 * refusals through Status and OpenError. Creation goes through a temporary file beside the target,
 * so the tests count the folder's entries to show that none is left, and check that links and
 * special files stay untouched.
 */
#include "localization/vek_cache.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/file_io.h"
#include "tests/framework/support/process_guards.h"
#include "tests/localization/support/frames.h"
#include "tests/support/temp_dir.h"

namespace {

using localization::tCachedStream;

// Size is fixed when the stream is opened, so one Read of that many bytes takes the whole content.
std::string ReadAll(tCachedStream& stream) {
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Read(bytes.data(), stream.Size());
    return bytes;
}

TEST(CachedStream, ReadsTheWholeFileAndUnframesIt) {
    testsupport::TempDir dir;
    const std::string content(40, 'k');
    const auto name = dir.Write("a.dri", testsupport::FrameA(content + "pad", 3)).string();
    // The 40 content bytes come back without the framing and without the three bytes added after
    // them.
    tCachedStream stream(name, 0);
    EXPECT_EQ(stream.Status(), 0);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(ReadAll(stream), content);
}

TEST(CachedStream, MissingFileGivesStatusMinusOne) {
    testsupport::TempDir dir;
    tCachedStream stream((dir / "none").string(), 0);
    EXPECT_EQ(stream.Status(), -1);
    // A failed open leaves an empty stream rather than a partial one.
    EXPECT_EQ(stream.Size(), 0);
}

TEST(CachedStream, CreatedContentReplacesTheFileOnlyOnClose) {
    testsupport::TempDir dir;
    const auto name = dir.Write("x.dri", "old").string();
    {
        tCachedStream unfinished(name, framework::kStreamCreate);
        // Destroying the stream without Close discards what was written, so the old content stays.
        unfinished.Write("new", 3);
    }
    EXPECT_EQ(dir.Read("x.dri"), "old");
    {
        tCachedStream stream(name, framework::kStreamCreate);
        stream.Write("new", 3);
        EXPECT_EQ(stream.Close(), 0);
        // A second Close does nothing further and still reports success.
        EXPECT_EQ(stream.Close(), 0);
    }
    EXPECT_EQ(dir.Read("x.dri"), "new");
    // Exactly one entry means no temporary file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Names near the file stream's 255-character limit: the temporary name must
// not be cut into another file's name or the target's own.
TEST(CachedStream, NamesNearTheLengthLimitAreCreatedCleanly) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    // The lengths are of the whole path, so at 255 the target name itself already sits at the
    // limit.
    for (const size_t length : {250u, 252u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = folder + std::string(length - folder.size(), 'n');
        dir.Write(name.substr(folder.size()), "old");
        {
            tCachedStream stream(name, framework::kStreamCreate);
            stream.Write("new", 3);
            EXPECT_EQ(stream.Close(), 0);
        }
        EXPECT_EQ(testsupport::ReadFile(name), "new");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
        std::filesystem::remove(name);
    }
}

// The file is replaced through a temporary file of its own: a link lying at a
// name a temporary file might take is left alone, the permissions stay.
TEST(CachedStream, CreatedFileKeepsItsPermissionsAndFollowsNoLink) {
    testsupport::TempDir dir;
    const auto name = dir.Write("x.dri", "old").string();
    std::filesystem::permissions(name, std::filesystem::perms(0640));
    const auto victim = dir.Write("victim", "untouched");
    // The link sits at the target name plus .~tmp; if it were followed, victim would be
    // overwritten.
    std::filesystem::create_symlink(victim, dir / "x.dri.~tmp");
    // Saving twice shows that the second replacement also leaves the link and the permissions
    // alone.
    for (int save = 0; save < 2; ++save) {
        tCachedStream stream(name, framework::kStreamCreate);
        stream.Write("new", 3);
        EXPECT_EQ(stream.Close(), 0);
    }
    EXPECT_EQ(dir.Read("x.dri"), "new");
    EXPECT_EQ(std::filesystem::status(name).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(testsupport::ReadFile(victim), "untouched");
    // Three entries: the target, victim and the link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

// What is not a regular file is never written over.
TEST(CachedStream, NoRegularFileIsNeverReplaced) {
    testsupport::HangGuard guard;
    testsupport::TempDir dir;
    std::filesystem::create_symlink("/dev/null", dir / "null.dri");
    ASSERT_EQ(::mkfifo((dir / "fifo.dri").c_str(), 0600), 0);
    for (const char* name : {"null.dri", "fifo.dri"}) {
        tCachedStream stream((dir / name).string(), framework::kStreamCreate);
        stream.Write("new", 3);
        // Close refuses the write, and OpenError tells why.
        EXPECT_EQ(stream.Close(), framework::StreamWriteShort) << name;
        EXPECT_EQ(stream.OpenError(), framework::kNotRegularFile) << name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "null.dri"));
    EXPECT_EQ(std::filesystem::status(dir / "fifo.dri").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

// Only regular files of at most 16 MiB are read; size and content come from
// the one file that was opened.
TEST(CachedStream, ReadingTakesOnlyRegularFilesUpToTheLimit) {
    testsupport::HangGuard guard;
    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    const auto atLimit = dir.Write("limit", "");
    // Exactly kMaxFileSize is still read; one byte more is refused.
    std::filesystem::resize_file(atLimit, tCachedStream::kMaxFileSize);
    const auto overLimit = dir.Write("over", "");
    std::filesystem::resize_file(overLimit, tCachedStream::kMaxFileSize + 1);
    struct Case {
        std::string name;
        int error;
        std::int32_t size;
    };
    // A directory fails when the system opens it, so OpenError carries EISDIR.
    const Case cases[] = {
        {(dir / "fifo").string(), framework::kNotRegularFile, 0},
        {(dir / "zero").string(), framework::kNotRegularFile, 0},
        {dir.Path().string(), EISDIR, 0},
        {overLimit.string(), framework::kFileTooLarge, 0},
        {atLimit.string(), 0, static_cast<std::int32_t>(tCachedStream::kMaxFileSize)},
    };
    for (const Case& c : cases) {
        tCachedStream stream(c.name, 0);
        EXPECT_EQ(stream.OpenError(), c.error) << c.name;
        // Any open error shows as status -1 with size 0.
        EXPECT_EQ(stream.Status(), c.error == 0 ? 0 : -1) << c.name;
        EXPECT_EQ(stream.Size(), c.size) << c.name;
    }
}

// A name beyond 255 characters is refused, not cut to the name of another file.
TEST(CachedStream, TooLongNameIsRefusedNotCut) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    // cut is exactly 255 characters; the requested name is one longer, so cutting it would reach
    // this other file.
    const std::string cut = folder + std::string(255 - folder.size(), 'n');
    dir.Write(cut.substr(folder.size()), "another file");
    tCachedStream reading(cut + "n", 0);
    EXPECT_EQ(reading.OpenError(), framework::kNameTooLong);
    EXPECT_EQ(reading.Size(), 0);
    tCachedStream creating(cut + "n", framework::kStreamCreate);
    creating.Write("new", 3);
    // Creating under the too-long name fails on Close, and the other file keeps its content.
    EXPECT_EQ(creating.Close(), -1);
    EXPECT_EQ(creating.OpenError(), framework::kNameTooLong);
    EXPECT_EQ(testsupport::ReadFile(cut), "another file");
}

TEST(CachedStream, ReadPastTheContentIsRemembered) {
    // This stream is built from the bytes in memory, without a file.
    tCachedStream stream(std::string_view("abc"));
    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, 3), 3);
    EXPECT_FALSE(stream.ReadPastEnd());
    // Reading beyond the content returns 0 and sets ReadPastEnd, while Status stays 0.
    EXPECT_EQ(stream.Read(buffer, 1), 0);
    EXPECT_TRUE(stream.ReadPastEnd());
    EXPECT_EQ(stream.Status(), 0);
}

TEST(CachedStream, EmptyNameCannotBeCreated) {
    tCachedStream stream("", framework::kStreamCreate);
    // An empty name fails at once for creation, and Close then reports -1.
    EXPECT_EQ(stream.Status(), -1);
    EXPECT_EQ(stream.Close(), -1);
}

} // namespace
