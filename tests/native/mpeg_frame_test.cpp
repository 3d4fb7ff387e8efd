/*
 * Checks how the 32-bit header word of an MPEG audio frame is decoded. Test frames are described
 * by their field values, packed by Frame::word and passed to parseMpegFrameHeader, which fills an
 * MpegFrameHeader and returns whether the word was accepted. A table covers the derived rates and
 * sizes, a second test the mode, check and side information, and the last feeds in unusable words
 * and a short buffer.
 */
#include "formats/mpeg_frame.h"

#include <gtest/gtest.h>

#include "mpeg_test_frames.h"

using formats::MpegChannelMode;
using formats::MpegFrameHeader;
using formats::MpegVersion;
using mpeg_test::Frame;

namespace {

// Pairs the packed fields with what the parser must derive from them. frameLength is in bytes and
// counts the header too.
struct HeaderCase {
    Frame frame;
    MpegVersion version;
    uint32_t bitrate, sampleRate, frameLength, samplesPerFrame;
};

TEST(MpegFrameHeader, DecodesEveryVersionAndLayer) {
    // Lengths are rounded down: 144 * 128000 / 44100 is 417.96, so 417. Padding adds one byte in
    // layer 3 (418) but a four-byte slot in layer 1 (416 to 420).
    const HeaderCase cases[] = {
        {{3, 3, 9, 0}, MpegVersion::Mpeg1, 128000, 44100, 417, 1152},
        {{3, 3, 9, 0, 0, true}, MpegVersion::Mpeg1, 128000, 44100, 418, 1152},
        {{3, 3, 14, 1}, MpegVersion::Mpeg1, 320000, 48000, 960, 1152},
        {{3, 3, 1, 2}, MpegVersion::Mpeg1, 32000, 32000, 144, 1152},
        {{3, 2, 10, 1}, MpegVersion::Mpeg1, 192000, 48000, 576, 1152},
        {{3, 1, 12, 0}, MpegVersion::Mpeg1, 384000, 44100, 416, 384},
        {{3, 1, 12, 0, 0, true}, MpegVersion::Mpeg1, 384000, 44100, 420, 384},
        {{2, 3, 8, 0}, MpegVersion::Mpeg2, 64000, 22050, 208, 576},
        {{2, 2, 14, 2}, MpegVersion::Mpeg2, 160000, 16000, 1440, 1152},
        {{2, 1, 14, 1}, MpegVersion::Mpeg2, 256000, 24000, 512, 384},
        {{0, 3, 1, 2}, MpegVersion::Mpeg25, 8000, 8000, 72, 576},
        {{0, 3, 14, 0}, MpegVersion::Mpeg25, 160000, 11025, 1044, 576},
    };
    for (const HeaderCase& c : cases) {
        MpegFrameHeader h;
        ASSERT_TRUE(formats::parseMpegFrameHeader(c.frame.word(), h)) << std::hex << c.frame.word();
        EXPECT_EQ(h.version, c.version) << std::hex << c.frame.word();
        EXPECT_EQ(h.layer, c.frame.layer);
        EXPECT_EQ(h.bitrate, c.bitrate);
        EXPECT_EQ(h.sampleRate, c.sampleRate);
        EXPECT_EQ(h.frameLength, c.frameLength) << std::hex << c.frame.word();
        EXPECT_EQ(h.samplesPerFrame, c.samplesPerFrame);
    }
}

TEST(MpegFrameHeader, ReadsModeAndCheckAndSideInfo) {
    MpegFrameHeader h;
    ASSERT_TRUE(formats::parseMpegFrameHeader(Frame{3, 3, 9, 0, 3, false, true}.word(), h));
    EXPECT_EQ(h.channelMode, MpegChannelMode::Mono);
    EXPECT_EQ(h.channels(), 1u);
    EXPECT_TRUE(h.crc);
    EXPECT_EQ(h.sideInfoLength(), 17u);
    // h still holds crc = true from the first parse, so the false expected below also shows that a
    // parse overwrites old fields.
    ASSERT_TRUE(formats::parseMpegFrameHeader(Frame{2, 3, 9, 0, 1}.word(), h));
    EXPECT_EQ(h.channelMode, MpegChannelMode::JointStereo);
    EXPECT_FALSE(h.crc);
    EXPECT_EQ(h.sideInfoLength(), 17u);
}

TEST(MpegFrameHeader, RejectsReservedAndFreeFormat) {
    // The default frame is the first row of the decoding table, so a rejection below comes from
    // the changed bits and not from the base word.
    const uint32_t good = Frame{}.word();
    const uint32_t bad[] = {
        good & ~0x00100000u,              // sync cut short
        (good & ~0x00180000u) | 0x00080000u,  // reserved version
        good & ~0x00060000u,              // reserved layer
        good & ~0x0000F000u,              // free format
        good | 0x0000F000u,               // bit rate index 15
        good | 0x00000C00u,               // reserved rate
    };
    for (uint32_t word : bad) {
        MpegFrameHeader h;
        EXPECT_FALSE(formats::parseMpegFrameHeader(word, h)) << std::hex << word;
    }
    MpegFrameHeader h;
    // These are the first three bytes of the good word 0xFFFB9000; a header needs four.
    uint8_t three[3] = {0xFF, 0xFB, 0x90};
    EXPECT_FALSE(formats::parseMpegFrameHeader(formats::ByteView(three, 3), h));
}

}  // namespace
