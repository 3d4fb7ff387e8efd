/*
 * Checks the FLAC metadata reader on files built byte by byte in memory. Small builders make a
 * STREAMINFO body, a comment body and the block header around any body, and a wrapper hands the
 * finished bytes to readFlac. Each test chains blocks behind the "fLaC" marker, notes the file
 * size where a position matters, and compares the reader's offsets and values with it. Damage is
 * made by leaving out, shortening or mislabelling blocks.
 */
#include <gtest/gtest.h>

#include "formats/flac_meta.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

// The 34 bytes of a STREAMINFO body: block sizes, frame sizes, one packed 64-bit word and 16 zeros
// for the MD5. The word holds 20 bits of rate, 3 of channels less one, 5 of bits less one and 36
// of samples. Nothing is masked, so a total over 36 bits would spill into the bit depth.
Bytes streamInfo(uint32_t rate, uint8_t channels, uint8_t bits, uint64_t total) {
    Bytes b;
    b.u16be(4096).u16be(4096).u8(0).u8(0).u8(14).u8(0).u8(0x30).u8(0);
    uint64_t packed = uint64_t(rate) << 44 | uint64_t(channels - 1) << 41 | uint64_t(bits - 1) << 36 | total;
    b.u32be(uint32_t(packed >> 32)).u32be(uint32_t(packed)).zeros(16);
    return b;
}

// The top bit of the first byte marks the last block and the next three bytes are a big-endian
// length. A declared length changes that field alone: the body is still written whole, so the next
// block begins after the real body.
Bytes block(uint8_t type, bool last, const Bytes& body, int64_t declared = -1) {
    uint32_t length = declared < 0 ? uint32_t(body.size()) : uint32_t(declared);
    Bytes b;
    b.u8(uint8_t(type | (last ? 0x80 : 0))).u8(uint8_t(length >> 16)).u8(uint8_t(length >> 8)).u8(uint8_t(length));
    return b.append(body.v);
}

// Lengths here are little-endian, unlike those of the block header. The 9 counts bytes, not
// characters: "TITLE=" is 6 and the one character after it takes 3 in UTF-8.
Bytes commentBody() {
    Bytes b;
    b.u32le(3).text("ven").u32le(1).u32le(9).text("TITLE=\xe6\x9b\xb2");
    return b;
}

bool read(const std::vector<uint8_t>& file, FlacInfo& out) {
    MemorySource source(ByteView(file.data(), file.size()));
    return readFlac(source, out, true);
}

}  // namespace

TEST(Flac, StreamInfoCommentsAndAudioOffset) {
    Bytes file;
    file.tag("fLaC").append(block(0, false, streamInfo(96000, 6, 24, 960000 * 3 + 1)).v)
        .append(block(1, false, filled(100, 0)).v)
        .append(block(4, false, commentBody()).v)
        .append(block(6, true, filled(50)).v);
    // Taken before the filler goes in, this is where the last block ends: 4 + 38 + 104 + 28 + 54 =
    // 228.
    size_t audio = file.size();
    file.append(filled(10, 0xFF).v);
    FlacInfo info;
    ASSERT_TRUE(read(file.v, info));
    EXPECT_EQ(info.streamInfo.sampleRate, 96000u);
    EXPECT_EQ(info.streamInfo.channels, 6);
    EXPECT_EQ(info.streamInfo.bitsPerSample, 24);
    EXPECT_EQ(info.streamInfo.totalSamples, 960000u * 3 + 1);
    EXPECT_EQ(info.streamInfo.maxFrameSize, 0x3000u);
    // The one sample past 30 seconds adds about 0.00001 s, well inside the tolerance.
    EXPECT_NEAR(info.seconds(), 30.0, 1e-4);
    EXPECT_EQ(info.audioOffset, audio);
    ASSERT_TRUE(info.hasComments);
    EXPECT_EQ(info.comments.entries.at(0), "TITLE=\xe6\x9b\xb2");

    // Samples past 32 bits (36-bit field) survive.
    Bytes longOne;
    // Cut to 32 bits this total would come back as 0x23456789.
    longOne.tag("fLaC").append(block(0, true, streamInfo(44100, 2, 16, 0x923456789ull)).v);
    ASSERT_TRUE(read(longOne.v, info));
    EXPECT_EQ(info.streamInfo.totalSamples, 0x923456789ull);
}

TEST(Flac, AfterAnId3v2Tag) {
    Bytes file;
    // The tag's size bytes carry 7 bits each, so 0, 0, 1, 0 means 128. With the 10-byte tag header
    // the marker stands at 138.
    file.tag("ID3").u8(3).u8(0).u8(0).u8(0).u8(0).u8(1).u8(0).zeros(128);  // body of 128 bytes
    size_t start = file.size();
    file.tag("fLaC").append(block(0, true, streamInfo(44100, 2, 16, 44100)).v);
    FlacInfo info;
    ASSERT_TRUE(read(file.v, info));
    EXPECT_EQ(info.streamOffset, start);
    EXPECT_DOUBLE_EQ(info.seconds(), 1.0);
}

TEST(Flac, DamagedMetadata) {
    Bytes info0 = streamInfo(44100, 2, 16, 44100);
    FlacInfo info;
    // STREAMINFO must come first, be whole and have a rate the library can play.
    EXPECT_FALSE(read(Bytes().tag("fLaC").append(block(4, true, commentBody()).v).v, info));
    EXPECT_FALSE(read(Bytes().tag("fLaC").append(block(0, true, filled(12)).v).v, info));
    EXPECT_FALSE(read(Bytes().tag("fLaC").append(block(0, true, streamInfo(0, 2, 16, 1)).v).v, info));
    // 384001 fits the 20-bit field, so it is the limit on the rate that refuses it, not an
    // overflow.
    EXPECT_FALSE(read(Bytes().tag("fLaC").append(block(0, true, streamInfo(384001, 2, 16, 1)).v).v, info));
    EXPECT_FALSE(read(Bytes().tag("fLaC").v, info));
    // The block is a good one, which leaves the wrong marker as the sole reason to refuse.
    EXPECT_FALSE(read(Bytes().tag("OggS").append(block(0, true, info0).v).v, info));
    // A comment block that claims more than the file holds, and metadata with no last
    // flag that runs into the end: what was read stands.
    Bytes lying;
    // The file is 4 + 38 + 28 = 70 bytes, far less than the 16777215 declared. The comments are
    // still whole, and the audio offset stops at the end of the file.
    lying.tag("fLaC").append(block(0, false, info0).v).append(block(4, false, commentBody(), 0xFFFFFF).v);
    ASSERT_TRUE(read(lying.v, info));
    EXPECT_TRUE(info.hasComments);
    EXPECT_EQ(info.audioOffset, lying.size());
    EXPECT_DOUBLE_EQ(info.seconds(), 1.0);
}

// Writers that give a picture or comment block too short a length: the blocks after it
// are found where its fields end, as the reference decoder finds them.
TEST(Flac, BlocksAfterOneWhoseLengthIsShort) {
    // The picture's fields take 62 bytes and the comments 38. Trusting the declared 12 would land
    // inside "image/png", and 8 inside the comment count.
    Bytes picture;
    picture.u32be(3).u32be(9).text("image/png").u32be(1).text("d").zeros(16).u32be(20).append(filled(20).v);
    Bytes comments;
    comments.u32le(3).text("ven").u32le(2).u32le(9).text("TITLE=one").u32le(10).text("artist=two");
    struct Case {
        const char* what;
        Bytes blocks;
    };
    const Case cases[] = {
        {"picture", Bytes().append(block(6, false, picture, 12).v).append(block(4, false, comments).v)},
        {"comments", Bytes().append(block(6, false, picture).v).append(block(4, false, comments, 8).v)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file;
        file.tag("fLaC").append(block(0, false, streamInfo(44100, 2, 16, 44100)).v).append(c.blocks.v)
            .append(block(1, true, filled(30, 0)).v);
        // Both cases give 184, because the short lengths change no byte count.
        size_t audio = file.size();
        file.append(filled(10, 0xFF).v);
        FlacInfo info;
        ASSERT_TRUE(read(file.v, info));
        ASSERT_TRUE(info.hasComments);
        EXPECT_EQ(info.comments.entries, (std::vector<std::string>{"TITLE=one", "artist=two"}));
        EXPECT_EQ(info.audioOffset, audio);
        std::string artist;
        EXPECT_TRUE(findVorbisComment(info.comments, "ARTIST", artist));  // names in any case
        EXPECT_EQ(artist, "two");
    }
}
