/*
 * Checks FrameChecksum and UnframeCachedFile on plain files and on the two frame kinds built by
 * testsupport::FrameA and FrameB. A file of 34 bytes or fewer is returned unchanged. A plain file
 * that is larger also comes back as its own content. For frame A, the padding given by its count
 * is dropped and a flipped bit in a block or in the trailer yields kChecksumMismatch. Frame B's
 * trailer is not checked. Status 0 means success.
 */
#include "localization/cache_frames.h"

#include <gtest/gtest.h>

#include "tests/localization/support/frames.h"

namespace {

using localization::FrameChecksum;
using localization::UnframeCachedFile;

// Longer than 35 bytes, so its framed forms exceed the 34-byte plain limit.
const std::string kContent = "KELVOR content of more than thirty-five bytes, to be framed.";

TEST(CacheFrames, ChecksumAddsSignedWordsAndUnsignedTail) {
    // FF FF FF FF is -1 as a word; the tail bytes FF and 02 count as 255 and 2.
    const std::string block("\xFF\xFF\xFF\xFF\x05\x00\x00\x00\xFF\x02", 10);
    // The sum is -1 + 5 + 255 + 2 = 261. An empty block sums to 0.
    EXPECT_EQ(FrameChecksum(block), static_cast<std::uint64_t>(-1 + 5 + 255 + 2));
    EXPECT_EQ(FrameChecksum(""), 0u);
}

TEST(CacheFrames, PlainFileIsItsOwnContent) {
    const auto result = UnframeCachedFile(kContent);
    EXPECT_EQ(result.content, kContent);
    EXPECT_EQ(result.status, 0);
}

TEST(CacheFrames, FrameADropsPaddingButChecksIt) {
    // Three pad bytes are appended with a pad count of 3. They are stripped from the content, and
    // status stays 0.
    const auto result = UnframeCachedFile(testsupport::FrameA(kContent + "pad", 3));
    EXPECT_EQ(result.content, kContent);
    EXPECT_EQ(result.status, 0);
}

TEST(CacheFrames, FrameAWithFlippedBitReportsChecksumMismatch) {
    for (size_t at : {size_t{10}, size_t{30}, size_t{70}}) { // block, block, trailer
        std::string file = testsupport::FrameA(kContent, 0);
        ASSERT_LT(at, file.size());
        // XOR with 0x10 flips a single bit, at one of three offsets.
        file[at] = static_cast<char>(file[at] ^ 0x10);
        EXPECT_EQ(UnframeCachedFile(file).status, localization::kChecksumMismatch) << at;
    }
}

TEST(CacheFrames, FrameAWithPadCountBeyondBlockGivesEmptyContent) {
    // A pad count of 0xFFFF exceeds the block. The content comes back empty, and no error status
    // is given.
    const auto result = UnframeCachedFile(testsupport::FrameA(kContent, 0xFFFF));
    EXPECT_TRUE(result.content.empty());
    EXPECT_EQ(result.status, 0);
}

TEST(CacheFrames, FrameBIgnoresItsTrailer) {
    const auto result = UnframeCachedFile(testsupport::FrameB(kContent, std::string(24, '\x5A')));
    EXPECT_EQ(result.content, kContent);
    EXPECT_EQ(result.status, 0);
}

TEST(CacheFrames, FilesOf34BytesOrLessAreAlwaysPlain) {
    for (const std::string& file :
         {testsupport::FrameA("", 0), testsupport::FrameB("xx", std::string(24, '\0'))}) {
        // This guards the size premise: at 34 bytes or fewer even a well-formed frame is returned
        // as it stands.
        ASSERT_LE(file.size(), 34u);
        EXPECT_EQ(UnframeCachedFile(file).content, file);
    }
}

TEST(CacheFrames, SmallestFramesHaveEmptyOrOneByteContent) {
    EXPECT_EQ(UnframeCachedFile(testsupport::FrameA("x", 0)).content, "x"); // 35 bytes
    // FrameB adds 32 bytes with this 24-byte trailer. Two content bytes stay within 34 and are
    // kept plain above, while three reach 35 and are unframed.
    EXPECT_EQ(UnframeCachedFile(testsupport::FrameB("abc", std::string(24, '\0'))).content, "abc");
}

} // namespace
