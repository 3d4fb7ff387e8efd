/*
 * Checks the reading of the variable bit rate header that can sit inside the first MPEG audio
 * frame. The helpers build a zeroed frame of the right length and write a Xing, Info or VBRI block
 * into it, and headerOf supplies the parsed frame header that readMpegVbrHeader needs beside the
 * bytes. The expected offsets follow from the frame layout, and the later fields from the flags.
 */
#include "formats/mpeg_vbr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mpeg_test_frames.h"

using formats::MpegFrameHeader;
using formats::MpegVbrHeader;
using formats::MpegVbrKind;
using mpeg_test::Bytes;
using mpeg_test::Frame;

namespace {

// A Xing or Info header at offset with the given flags; LAME delay and padding when lame.
Bytes xingFrame(const Frame& f, size_t offset, const char* magic, uint32_t flags,
                bool lame = false) {
    // The frame starts as zeros after its header, so fields that are skipped below read as zero.
    Bytes b = mpeg_test::frame(f);
    std::memcpy(&b[offset], magic, 4);
    mpeg_test::putBe32(b, offset + 4, flags);
    // The fields after magic and flags are optional and packed without gaps, so a cleared flag
    // moves up what follows. With flags 0xF the LAME block starts at offset + 8 + 4 + 4 + 100 + 4,
    // which is offset + 120.
    size_t at = offset + 8;
    if (flags & 1) { mpeg_test::putBe32(b, at, 1234); at += 4; }
    if (flags & 2) { mpeg_test::putBe32(b, at, 400000); at += 4; }
    // The 100-byte table and the four bytes after it are only stepped over; the tests need their
    // room, not their content.
    if (flags & 4) at += 100;
    if (flags & 8) at += 4;
    if (lame) {
        std::memcpy(&b[at], "LAME3.100", 9);
        // Two 12-bit values share three bytes: 0x24 and the high half of 0x03 give 0x240, the low
        // half and 0xE8 give 0x3E8.
        b[at + 21] = 0x24;  // delay 576 (0x240), padding 1000 (0x3E8)
        b[at + 22] = 0x03;
        b[at + 23] = 0xE8;
    }
    return b;
}

// The parse result is not checked here, so callers must pass a frame whose fields are valid.
MpegFrameHeader headerOf(const Frame& f) {
    MpegFrameHeader h;
    formats::parseMpegFrameHeader(f.word(), h);
    return h;
}

TEST(MpegVbrHeader, FindsXingAfterTheSideInformationOfEachLayout) {
    struct Case { Frame frame; size_t offset; };
    // An offset is the 4 header bytes plus the side information: 4 + 32 = 36, 4 + 17 = 21, 4 + 9 =
    // 13, and 2 more with check bytes.
    const Case cases[] = {
        {{3, 3, 9, 0, 0}, 36},   // MPEG-1 stereo
        {{3, 3, 9, 0, 3}, 21},   // MPEG-1 mono
        {{2, 3, 9, 0, 1}, 21},   // MPEG-2 joint stereo
        {{0, 3, 9, 0, 3}, 13},   // MPEG-2.5 mono
        {{3, 3, 9, 0, 0, false, true}, 38},  // check bytes counted in
    };
    for (const Case& c : cases) {
        MpegVbrHeader v;
        Bytes b = xingFrame(c.frame, c.offset, "Xing", 0xF, true);
        ASSERT_TRUE(formats::readMpegVbrHeader(formats::ByteView(b.data(), b.size()),
                                               headerOf(c.frame), v)) << c.offset;
        EXPECT_EQ(v.kind, MpegVbrKind::Xing);
        EXPECT_TRUE(v.hasFrames);
        EXPECT_EQ(v.frames, 1234u);
        EXPECT_EQ(v.bytes, 400000u);
        EXPECT_TRUE(v.hasLame);
        EXPECT_EQ(v.encoderDelay, 576);
        EXPECT_EQ(v.encoderPadding, 1000);
    }
}

TEST(MpegVbrHeader, FollowsTheFlagsToTheLameExtension) {
    Frame f;
    MpegVbrHeader v;
    // Only the frame count present: the LAME extension sits right after it.
    Bytes b = xingFrame(f, 36, "Info", 1, true);
    ASSERT_TRUE(formats::readMpegVbrHeader(formats::ByteView(b.data(), b.size()), headerOf(f), v));
    EXPECT_EQ(v.kind, MpegVbrKind::Info);
    EXPECT_EQ(v.frames, 1234u);
    EXPECT_FALSE(v.hasBytes);
    EXPECT_TRUE(v.hasLame);
    EXPECT_EQ(v.encoderPadding, 1000);

    // No frame count, no extension.
    b = xingFrame(f, 36, "Xing", 2);
    ASSERT_TRUE(formats::readMpegVbrHeader(formats::ByteView(b.data(), b.size()), headerOf(f), v));
    EXPECT_FALSE(v.hasFrames);
    EXPECT_TRUE(v.hasBytes);
    EXPECT_FALSE(v.hasLame);
}

TEST(MpegVbrHeader, ReadsVbri) {
    Frame f;
    Bytes b = mpeg_test::frame(f);
    std::memcpy(&b[36], "VBRI", 4);
    // In VBRI the byte count comes before the frame count, the reverse of Xing: they lie 10 and 14
    // bytes after the magic at 36.
    mpeg_test::putBe32(b, 46, 500000);
    mpeg_test::putBe32(b, 50, 777);
    MpegVbrHeader v;
    ASSERT_TRUE(formats::readMpegVbrHeader(formats::ByteView(b.data(), b.size()), headerOf(f), v));
    EXPECT_EQ(v.kind, MpegVbrKind::Vbri);
    EXPECT_EQ(v.frames, 777u);
    EXPECT_EQ(v.bytes, 500000u);
}

TEST(MpegVbrHeader, NoneInAnAudioFrameOrACutFrame) {
    Frame f;
    MpegVbrHeader v;
    Bytes audio = mpeg_test::frame(f);
    EXPECT_FALSE(formats::readMpegVbrHeader(formats::ByteView(audio.data(), audio.size()), headerOf(f), v));
    // The header's count lies beyond the bytes that were read.
    Bytes cut = xingFrame(f, 36, "Xing", 0xF);
    // Magic takes bytes 36 to 39, flags 40 to 43 and the frame count 44 to 47, so 46 bytes end in
    // the middle of the count.
    EXPECT_FALSE(formats::readMpegVbrHeader(formats::ByteView(cut.data(), 46), headerOf(f), v));
}

}  // namespace
