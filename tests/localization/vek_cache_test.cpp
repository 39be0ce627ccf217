#include "localization/vek_cache.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "tests/localization/support/frames.h"
#include "tests/support/temp_dir.h"

namespace {

using localization::tCachedStream;

std::string ReadAll(tCachedStream& stream) {
    std::string bytes(static_cast<size_t>(stream.Size()), '\0');
    stream.Read(bytes.data(), stream.Size());
    return bytes;
}

TEST(CachedStream, ReadsTheWholeFileAndUnframesIt) {
    testsupport::TempDir dir;
    const std::string content(40, 'k');
    const auto name = dir.Write("a.dri", testsupport::FrameA(content + "pad", 3)).string();
    tCachedStream stream(name, 0);
    EXPECT_EQ(stream.Status(), 0);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(ReadAll(stream), content);
}

TEST(CachedStream, MissingFileGivesStatusMinusOne) {
    testsupport::TempDir dir;
    tCachedStream stream((dir / "none").string(), 0);
    EXPECT_EQ(stream.Status(), -1);
    EXPECT_EQ(stream.Size(), 0);
}

TEST(CachedStream, CreatedContentReplacesTheFileOnlyOnClose) {
    testsupport::TempDir dir;
    const auto name = dir.Write("x.dri", "old").string();
    {
        tCachedStream unfinished(name, framework::kStreamCreate);
        unfinished.Write("new", 3);
    }
    EXPECT_EQ(dir.Read("x.dri"), "old");
    {
        tCachedStream stream(name, framework::kStreamCreate);
        stream.Write("new", 3);
        EXPECT_EQ(stream.Close(), 0);
        EXPECT_EQ(stream.Close(), 0);
    }
    EXPECT_EQ(dir.Read("x.dri"), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Names near the file stream's 255-character limit: the temporary name must
// not be cut into another file's name or the target's own.
TEST(CachedStream, NamesNearTheLengthLimitAreCreatedCleanly) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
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

TEST(CachedStream, EmptyNameCannotBeCreated) {
    tCachedStream stream("", framework::kStreamCreate);
    EXPECT_EQ(stream.Status(), -1);
    EXPECT_EQ(stream.Close(), -1);
}

} // namespace
