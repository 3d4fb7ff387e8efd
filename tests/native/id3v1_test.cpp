/*
 * Checks the ID3v1 reader on 128-byte tags built by block, both from a view of the tag alone and
 * from a source where it must be the last 128 bytes. The cases cover how fields are trimmed, how a
 * track number is told from comment text, and which inputs are refused.
 */
#include "formats/id3v1.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fields sit at fixed offsets and unset bytes stay zero. The comment may take at most 30 bytes,
// since the genre follows at 127.
std::vector<uint8_t> block(const char* title, const char* comment, size_t commentBytes) {
    std::vector<uint8_t> b(128, 0);
    std::memcpy(b.data(), "TAG", 3);
    std::memcpy(&b[3], title, std::strlen(title));
    std::memcpy(&b[33], "Artist  ", 8);
    std::memset(&b[63], ' ', 30);
    std::memcpy(&b[93], "1999", 4);
    std::memcpy(&b[97], comment, commentBytes);
    b[127] = 17;
    return b;
}

TEST(Id3v1, FieldsWithoutPaddingAndTheTrackOf11) {
    // Title padded with NULs then garbage, artist with spaces, album all spaces.
    std::vector<uint8_t> b = block("\x93\xfa\x96\x7b  ", "comment", 7);
    // The title's six bytes are followed by a NUL at offset 9, so this junk from offset 10 must be
    // ignored and the two spaces before the NUL trimmed.
    std::memcpy(&b[3 + 7], "junk", 4);
    // Offset 126 counts as a track because offset 125 is zero.
    b[97 + 29] = 7;
    formats::Id3v1Tag t;
    ASSERT_TRUE(formats::readId3v1Tag(formats::ByteView(b.data(), b.size()), t));
    EXPECT_EQ(t.title, "\x93\xfa\x96\x7b");
    EXPECT_EQ(t.artist, "Artist");
    EXPECT_EQ(t.album, "");
    EXPECT_EQ(t.year, "1999");
    EXPECT_EQ(t.comment, "comment");
    EXPECT_EQ(t.track, 7);
    EXPECT_EQ(t.genre, 17);
}

TEST(Id3v1, Version10CommentUsesAllThirtyBytes) {
    // Here offset 125 holds '9', so the last byte is comment text and the track stays 0.
    std::vector<uint8_t> b = block("t", "123456789012345678901234567890", 30);
    formats::Id3v1Tag t;
    ASSERT_TRUE(formats::readId3v1Tag(formats::ByteView(b.data(), b.size()), t));
    EXPECT_EQ(t.comment.size(), 30u);
    EXPECT_EQ(t.track, 0);
}

TEST(Id3v1, OnlyAtTheEndOfASource) {
    std::vector<uint8_t> file(500, 0xAA);
    std::vector<uint8_t> b = block("end", "", 0);
    file.insert(file.end(), b.begin(), b.end());
    formats::MemorySource source(formats::ByteView(file.data(), file.size()));
    formats::Id3v1Tag t;
    ASSERT_TRUE(formats::readId3v1Tag(source, t));
    EXPECT_EQ(t.title, "end");

    file.push_back(0);
    // One extra byte moves the tag off the end. A new source is needed because push_back may have
    // moved the bytes the first one views.
    formats::MemorySource shifted(formats::ByteView(file.data(), file.size()));
    EXPECT_FALSE(formats::readId3v1Tag(shifted, t));
    formats::MemorySource tiny(formats::ByteView(b.data(), 100));
    EXPECT_FALSE(formats::readId3v1Tag(tiny, t));
    b[0] = 't';
    EXPECT_FALSE(formats::readId3v1Tag(formats::ByteView(b.data(), b.size()), t));
}

}  // namespace
