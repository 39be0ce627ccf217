/*
 * Feeds the object stream a known sample of nested framework objects, and also every prefix of it,
 * every one-bit corruption of it, and hand-built headers with oversized counts or deep nesting.
 * Each read must end in one of a few status codes. GetFromMemory reads one object and, if one came
 * back, writes it again, so damaged input also reaches Put.
 */
#include "framework/tvobject_collection.h"
#include "framework/tvobject_file_stream.h"
#include "framework/tvobject_markierungen.h"
#include "framework/tvobject_memory_stream.h"
#include "framework/tvobject_string_collection.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/stream_classes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace framework;

namespace {

// Two bytes, low byte first, as the hand-built headers below need.
std::string Le16(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::int16_t GetFromMemory(const std::string& bytes) {
    tTVMemoryStream stream(0);
    stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream.SetPosition(0);
    auto object = stream.Get();
    if (object) {
        tTVMemoryStream again(0);
        again.Put(object.get());
    }
    // Only the reading stream's status is returned; the rewrite just has to finish.
    return stream.Status();
}

class RobustnessTest : public ::testing::Test {
protected:
    RobustnessTest() { testsupport::RegisterStreamClassesOnce(); }
    testsupport::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(RobustnessTest, SampleRoundTrips) {
    const std::string bytes = testsupport::NestedFrameworkObjects();
    tTVMemoryStream stream(0);
    stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream.SetPosition(0);
    auto object = stream.Get();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(stream.Status(), 0);
    // One Get consumes the whole sample.
    EXPECT_EQ(stream.Position(), stream.Size());
    auto* outer = dynamic_cast<tCollection*>(object.get());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->Count, 6);
    EXPECT_EQ(outer->At<tStringCollectionEx>(0)->StrAt(0), "alpha");
    EXPECT_TRUE(outer->At<tMarkierungen>(3)->IsMarked(70));
    tTVMemoryStream again(0);
    again.Put(object.get());
    // Writing the loaded object back reproduces the sample byte for byte.
    EXPECT_EQ(std::string(again.Memory(), static_cast<std::size_t>(again.Size())), bytes);
}

TEST_F(RobustnessTest, TruncatedStreamsEndQuietly) {
    const std::string bytes = testsupport::NestedFrameworkObjects();
    testsupport::TempDir dir;
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::string cut = bytes.substr(0, length);
        // A memory stream may end a cut read with StreamOk, because its reads past the end come
        // back short without setting a status.
        EXPECT_TRUE(GetFromMemory(cut) == StreamOk || GetFromMemory(cut) == StreamReadShort)
            << length;
        tTVFileStream file(dir.Write("cut.bin", cut).string(), 0);
        file.Get();
        // A file stream flags the same cut with StreamReadShort, even at length zero.
        EXPECT_EQ(file.Status(), StreamReadShort) << length;
    }
}

TEST_F(RobustnessTest, FlippedBitsNeverCrash) {
    const std::string bytes = testsupport::NestedFrameworkObjects();
    const std::set<int> allowed = {StreamOk, StreamReadShort, StreamUnregisteredClass};
    for (std::size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        std::string flipped = bytes;
        // Flips bit bit%8 of byte bit/8 on a fresh copy, so each bit of the sample is flipped once
        // and on its own.
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        EXPECT_TRUE(allowed.count(GetFromMemory(flipped))) << bit;
    }
}

TEST_F(RobustnessTest, OversizedCountsAreRefused) {
    for (int count : {0x7FFF, 16381, 200}) {
        // Class 53, then the count and the words 0x7FFF and 5, but only two data bytes follow, so
        // even the smallest count, 200, cannot be met.
        const std::string bytes = Le16(53) + Le16(count) + Le16(0x7FFF) + Le16(5) + "\x01\x02";
        EXPECT_EQ(GetFromMemory(bytes), StreamReadShort) << count;
    }
}

TEST_F(RobustnessTest, DeepNestingIsCut) {
    std::string bytes;
    for (int depth = 0; depth < 5000; ++depth)
        bytes += Le16(50) + Le16(1) + Le16(1) + Le16(0);
    bytes += Le16(0);
    // The read stops with StreamReadShort instead of completing at that depth.
    EXPECT_EQ(GetFromMemory(bytes), StreamReadShort);
}
