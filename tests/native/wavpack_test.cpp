/*
 * Builds WavPack files byte by byte in memory and checks three readings of them: one block header,
 * the format taken from the first block that holds audio, and the sample count taken from where
 * the last whole block ends. The tests string the output of block() together, patch its bytes or
 * cut its end. A WavpackInfo has to be filled through read() before wavpackPlaySamples is asked,
 * since that call takes it along with the source.
 */
#include <gtest/gtest.h>

#include "formats/content_kind.h"
#include "formats/wavpack.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

// The two lowest flag bits, written as plain numbers in the tests, hold the bytes per sample less
// one: 1 means 2 bytes, 2 means 3 and 3 means 4.
constexpr uint32_t kMono = 0x4, kHybrid = 0x8, kFloat = 0x80, kDsd = 0x80000000u;
// Index 9 stands for 44,100 Hz and 10 for 48,000; 15 names no rate, so a sub-block has to give it.
uint32_t rateIndex(uint32_t index) { return index << 23; }

// A block: header, then the metadata sub-blocks given (id, data; padded to words).
Bytes block(uint32_t flags, uint64_t total, uint32_t samples,
            const std::vector<std::pair<uint8_t, Bytes>>& metadata = {}, uint16_t version = 0x410) {
    Bytes body;
    for (const auto& [id, data] : metadata) {
        size_t words = (data.size() + 1) / 2;
        // The size byte counts words, so an odd length is flagged by 0x40 in the id and padded:
        // three bytes under 0x27 become id 0x67, size 2, the data and a zero. One size byte holds
        // at most 255 words, so data may not exceed 510 bytes.
        body.u8(uint8_t(id | (data.size() % 2 ? 0x40 : 0))).u8(uint8_t(words)).append(data.v);
        if (data.size() % 2) body.u8(0);
    }
    Bytes b;
    // The size field leaves out the tag and itself, hence 24 for the rest of the 32-byte header.
    // Bits 32 to 39 of the total go into a byte of their own, ahead of the low 32 bits.
    b.tag("wvpk").u32le(uint32_t(24 + body.size())).u16le(version).u8(0).u8(uint8_t(total >> 32));
    b.u32le(uint32_t(total)).u32le(0).u32le(samples).u32le(flags).u32le(0);
    return b.append(body.v);
}

bool read(const Bytes& bytes, WavpackInfo& info) {
    MemorySource source(ByteView(bytes.v.data(), bytes.size()));
    return readWavpack(source, info);
}

}  // namespace

TEST(Wavpack, BlockHeaders) {
    WavpackBlockHeader header;
    Bytes b = block(1, 44100, 4410);
    ASSERT_TRUE(parseWavpackBlockHeader(ByteView(b.v.data(), b.size()), header));
    EXPECT_EQ(header.totalSamples, 44100u);
    EXPECT_EQ(header.blockSamples, 4410u);
    // The stored 24 plus the 8 bytes of tag and size field, so the whole block is covered.
    EXPECT_EQ(header.blockSize, 32u);
    // Eight more bits in front of the count, counted as the format counts them.
    b = block(1, (uint64_t(2) << 32) | 7, 10);
    ASSERT_TRUE(parseWavpackBlockHeader(ByteView(b.v.data(), b.size()), header));
    // A low word of all ones is kept for an unknown length, so each step of the high byte is worth
    // 2^32 - 1: a high byte of 2 takes 2 off the plain value.
    EXPECT_EQ(header.totalSamples, (uint64_t(2) << 32) + 7 - 2);
    b = block(1, 0xFFFFFFFFu, 10);
    ASSERT_TRUE(parseWavpackBlockHeader(ByteView(b.v.data(), b.size()), header));
    EXPECT_EQ(header.totalSamples, kWavpackUnknownLength);
    // One version below and one above the 0x410 that block() writes by default.
    for (uint16_t version : {0x401, 0x411}) {
        b = block(1, 10, 10, {}, version);
        EXPECT_FALSE(parseWavpackBlockHeader(ByteView(b.v.data(), b.size()), header)) << version;
    }
    b = block(1, 10, 10);
    b.v[4] = 3;  // smaller than the header
    EXPECT_FALSE(parseWavpackBlockHeader(ByteView(b.v.data(), b.size()), header));
}

TEST(Wavpack, TheFormatOfTheFirstBlockWithAudio) {
    Bytes rate96k;
    // Little-endian: 0x017700 is 96,000.
    rate96k.u8(0x00).u8(0x77).u8(0x01);  // 96,000
    Bytes sixChannels;
    sixChannels.u8(6).u8(0x3F);
    Bytes dsd64, dsd128;  // the DSD block's rate shift, then its coded bits
    // Index 12 is 88,200 Hz; shifted left by 2 it gives 352,800, and by 3 it gives 705,600, which
    // the reader must refuse.
    dsd64.u8(2).u8(1).zeros(6);
    dsd128.u8(3).u8(1).zeros(6);
    Bytes id3;
    // A ten-byte tag header whose size says 4, so the first block starts at byte 14.
    id3.tag("ID3").u8(4).u8(0).u8(0).u8(0).u8(0).u8(0).u8(4).zeros(4);
    struct Case {
        const char* what;
        Bytes bytes;
        bool ok;
        uint32_t rate, channels, bytesPerSample;
        bool isFloat, hybrid;
        double seconds;
    } cases[] = {
        {"16-bit stereo at 44.1 kHz", block(1 | rateIndex(9), 88200, 4410), true, 44100, 2, 2, false, false, 2.0},
        {"mono float, hybrid", block(3 | kMono | kFloat | kHybrid | rateIndex(10), 48000, 100), true, 48000, 1, 4,
         true, true, 1.0},
        {"a rate off the list", block(2 | rateIndex(15), 96000, 100, {{0x27, rate96k}}), true, 96000, 2, 3, false,
         false, 1.0},
        {"six channels", block(1 | rateIndex(9), 44100, 100, {{0x0D, sixChannels}}), true, 44100, 6, 2, false, false,
         1.0},
        {"after a block of no audio", [] {
             // Zero samples, with a rate and channel count unlike the next block's, so the result
             // shows which of the two was read.
             Bytes b = block(1 | rateIndex(9), 44100, 0);
             return b.append(block(1 | kMono | rateIndex(6), 22050, 100).v);
         }(), true, 22050, 1, 2, false, false, 1.0},
        {"behind an ID3v2 tag", [&] {
             Bytes b = id3;
             return b.append(block(1 | rateIndex(9), 44100, 100).v);
         }(), true, 44100, 2, 2, false, false, 1.0},
        {"an unknown length", block(1 | rateIndex(9), 0xFFFFFFFFu, 100), true, 44100, 2, 2, false, false, 0.0},
        {"DSD64, decimated to 24 bits at its byte rate", block(kDsd | rateIndex(12), 352800, 100, {{0x0E, dsd64}}),
         true, 352800, 2, 3, false, false, 1.0},
        {"DSD128, past the mixer's rate", block(kDsd | rateIndex(12), 705600, 100, {{0x0E, dsd128}}), false, 0, 0, 0,
         false, false, 0},
        {"no rate", block(1 | rateIndex(15), 44100, 100), false, 0, 0, 0, false, false, 0},
        {"no block", Bytes().text("RIFF").zeros(40), false, 0, 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        WavpackInfo info;
        ASSERT_EQ(read(c.bytes, info), c.ok) << c.what;
        // A refused file has no format to compare, and its kind is not checked either.
        if (!c.ok) continue;
        EXPECT_EQ(info.sampleRate, c.rate) << c.what;
        EXPECT_EQ(info.channels, c.channels) << c.what;
        EXPECT_EQ(info.bytesPerSample, c.bytesPerSample) << c.what;
        EXPECT_EQ(info.isFloat, c.isFloat) << c.what;
        EXPECT_EQ(info.hybrid, c.hybrid) << c.what;
        EXPECT_DOUBLE_EQ(info.seconds(), c.seconds) << c.what;
        MemorySource source(ByteView(c.bytes.v.data(), c.bytes.size()));
        EXPECT_EQ(int(sniffContent(source)), int(ContentKind::wavpack)) << c.what;
    }
}

TEST(Wavpack, TheLengthIsWhereTheLastBlockEnds) {
    // Three blocks of 1000 samples; the first header's total is right, cut, or has a
    // damaged high byte.
    auto file = [](uint64_t total, unsigned blocks) {
        Bytes all;
        for (unsigned i = 0; i < blocks; ++i) {
            Bytes b = block(1 | rateIndex(9), total, 1000, {{0x0A, filled(300, 0x33)}});
            // Bytes 16 and 17 are the low half of the block's start position, which block() leaves
            // at 0. The third block starts at 2000, stored as 0xD0, 0x07, and so ends at 3000.
            b.v[16] = uint8_t(i * 1000);
            b.v[17] = uint8_t(i * 1000 >> 8);
            all.append(b.v);
        }
        return all;
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"whole", file(3000, 3)},
        {"a high byte of 1", file((uint64_t(1) << 32) + 3000, 3)},
        {"an unknown total", file(0xFFFFFFFFu, 3)},
    };
    for (const auto& c : cases) {
        WavpackInfo info;
        ASSERT_TRUE(read(c.bytes, info)) << c.what;
        MemorySource source(ByteView(c.bytes.v.data(), c.bytes.size()));
        EXPECT_EQ(wavpackPlaySamples(source, info), 3000u) << c.what;
    }
    // Cut inside the last block: the blocks that are whole.
    Bytes cut = file(3000, 3);
    // Each block is 334 bytes: header 32, sub-block header 2, data 300. The last keeps 234 of
    // them, so its header is intact but its samples must not count.
    cut.v.resize(cut.size() - 100);
    WavpackInfo info;
    ASSERT_TRUE(read(cut, info));
    MemorySource source(ByteView(cut.v.data(), cut.size()));
    EXPECT_EQ(wavpackPlaySamples(source, info), 2000u);
}
