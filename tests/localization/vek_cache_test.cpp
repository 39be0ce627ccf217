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

TEST(CachedStream, EmptyNameCannotBeCreated) {
    tCachedStream stream("", framework::kStreamCreate);
    EXPECT_EQ(stream.Status(), -1);
    EXPECT_EQ(stream.Close(), -1);
}

} // namespace
