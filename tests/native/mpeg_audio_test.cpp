/*
 * Builds MPEG audio files in memory and checks what the stream reader makes of them: where the
 * audio begins and ends, whether the bit rate varies, how many frames there are and how long they
 * play. Small builders supply the tags, mpeg_test supplies frames of known length, and read() runs
 * the reader over the joined bytes. The expected values are worked out from those sizes, so
 * changing a builder's layout also moves the offsets that the tests patch or compare.
 */
#include "formats/mpeg_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "mpeg_test_frames.h"

using formats::MemorySource;
using formats::MpegStreamInfo;
using mpeg_test::append;
using mpeg_test::Bytes;
using mpeg_test::Frame;

namespace {

// The lengths follow from 144 * bit rate / sample rate, cut to a whole number as there is no
// padding byte: 144 * 128000 / 44100 = 417.96 gives 417. A frame holds 1152 samples.
const Frame k128{3, 3, 9, 0};   // MPEG-1 layer III, 128 kb/s, 44.1 kHz: 417 bytes
const Frame k64{3, 3, 5, 0};    // 64 kb/s: 208 bytes
const Frame k192{3, 3, 11, 0};  // 192 kb/s: 626 bytes

// The size is stored seven bits to a byte, high bits first, and leaves out the ten header bytes: a
// body of 1000 is written as 0, 0, 7, 104 (7 * 128 + 104), and the tag takes 1010 bytes.
Bytes id3v2(size_t bodySize, uint8_t major = 3, uint8_t flags = 0) {
    Bytes b = {'I', 'D', '3', major, 0, flags,
               uint8_t(bodySize >> 21 & 0x7F), uint8_t(bodySize >> 14 & 0x7F),
               uint8_t(bodySize >> 7 & 0x7F), uint8_t(bodySize & 0x7F)};
    b.resize(10 + bodySize, 0);
    return b;
}

Bytes id3v1() {
    Bytes b(128, 0);
    std::memcpy(b.data(), "TAG", 3);
    return b;
}

// Gives 47 bytes without a header and 79 with one: 32 for the header, 15 for the item and 32 for
// the footer.
Bytes apeTag(bool withHeader) {
    // One item "Title" = "x": 8 + 6 + 1 bytes, then the footer.
    Bytes items = {1, 0, 0, 0, 0, 0, 0, 0, 'T', 'i', 't', 'l', 'e', 0, 'x'};
    auto block = [&](bool isHeader) {
        Bytes b(32, 0);
        std::memcpy(b.data(), "APETAGEX", 8);
        b[9] = 0x07; b[8] = 0xD0;  // 2000
        // The size field counts the items and the footer but not the header, so it is 47 in both
        // forms. A reader stepping back from the footer must add 32 more when a header is present.
        b[12] = uint8_t(items.size() + 32);
        b[16] = 1;
        // This is the top byte of the little-endian flags: 0x80 says that the tag has a header,
        // 0x20 that this block is the header and not the footer.
        b[23] = uint8_t((withHeader ? 0x80 : 0) | (isHeader ? 0x20 : 0));
        return b;
    };
    Bytes out;
    if (withHeader) append(out, block(true));
    append(out, items);
    append(out, block(false));
    return out;
}

// A failed read is reported but does not stop the test, so the caller then compares a value-less
// or partly filled info.
MpegStreamInfo read(const Bytes& file) {
    MemorySource source(formats::ByteView(file.data(), file.size()));
    MpegStreamInfo info;
    EXPECT_TRUE(formats::readMpegFile(source, info));
    return info;
}

TEST(MpegAudio, CbrLengthFromTheAudioBetweenTheTags) {
    Bytes file = id3v2(1000);
    append(file, mpeg_test::frames(k128, 100));
    append(file, apeTag(true));
    append(file, id3v1());
    MpegStreamInfo info = read(file);
    EXPECT_EQ(info.firstOffset, 1010u);
    // The 79 bytes of the APE tag and the 128 of the ID3v1 tag behind the frames must not count.
    // With them the length would come out longer than 41700 * 8 / 128000 = 2.60625 seconds.
    EXPECT_EQ(info.audioEnd, 1010u + 41700);
    EXPECT_FALSE(info.vbr);
    EXPECT_EQ(info.bitrate, 128000u);
    EXPECT_DOUBLE_EQ(info.seconds, 41700 * 8 / 128000.0);
}

TEST(MpegAudio, TrailingTagsInEveryArrangement) {
    Bytes audio = mpeg_test::frames(k128, 10);
    Bytes appended = id3v2(20, 4, 0x10);  // a 2.4 tag with its footer, at the end
    // The footer repeats the header with its letters reversed and the same size of 20, which
    // covers neither of them. The whole tag is thus 10 + 20 + 10 = 40 bytes, and can be found from
    // the end of the file.
    Bytes footer = {'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 20};
    append(appended, footer);
    const Bytes tails[] = {{}, id3v1(), apeTag(false), apeTag(true), appended};
    for (const Bytes& first : tails) {
        for (const Bytes& second : tails) {
            if (first == id3v1() && second == id3v1()) continue;  // only one can be real
            Bytes file = audio;
            append(file, first);
            append(file, second);
            MemorySource source(formats::ByteView(file.data(), file.size()));
            formats::MpegAudioRange range = formats::mpegAudioRange(source);
            EXPECT_EQ(range.begin, 0u);
            EXPECT_EQ(range.end, audio.size()) << first.size() << " " << second.size();
        }
    }
}

TEST(MpegAudio, SeveralId3v2TagsAtTheFront) {
    Bytes file = id3v2(100);
    append(file, id3v2(50, 4));
    append(file, mpeg_test::frames(k128, 5));
    // The tags take 110 and 60 bytes, so the search has to go on behind the first one.
    EXPECT_EQ(read(file).firstOffset, 170u);
}

TEST(MpegAudio, XingFrameCountLessTheEncoderDelayAndPadding) {
    Bytes file = mpeg_test::frame(k128);
    // In an MPEG-1 stereo frame the header is 4 bytes and the side information 32, which puts the
    // Xing mark at 36. Flags follow at 40, then just the fields whose flags are set.
    std::memcpy(&file[36], "Xing", 4);
    mpeg_test::putBe32(file, 40, 0x3);       // frames and bytes
    mpeg_test::putBe32(file, 44, 200);       // frames
    mpeg_test::putBe32(file, 48, 417 + 100 * 208 + 100 * 626);
    std::memcpy(&file[52], "LAME3.100", 9);
    // Delay and padding are 12 bits each, packed into three bytes: 0x240 = 576 and 0x3E8 = 1000.
    // Together they are the 1576 samples taken off below.
    file[52 + 21] = 0x24; file[52 + 22] = 0x03; file[52 + 23] = 0xE8;  // 576 and 1000
    for (int i = 0; i < 100; ++i) {
        append(file, mpeg_test::frame(k64));
        append(file, mpeg_test::frame(k192));
    }
    MpegStreamInfo info = read(file);
    EXPECT_TRUE(info.hasVbrHeader);
    EXPECT_TRUE(info.vbr);
    EXPECT_EQ(info.frames, 200u);
    EXPECT_DOUBLE_EQ(info.seconds, (200 * 1152 - 1576) / 44100.0);
    // The average leaves out the 417 bytes of the header frame and does not subtract delay and
    // padding: 83400 bytes over 230400 samples give 127706 bits per second.
    EXPECT_EQ(info.bitrate, uint32_t(std::lround((100 * 208 + 100 * 626) * 8.0 * 44100 / (200 * 1152))));
}

TEST(MpegAudio, AFrameCountTheBytesCannotHoldIsNotBelieved) {
    // Too many for the lowest bit rate, or too few for the highest: the frames are counted.
    for (uint32_t count : {0xFFFFFFFFu, 2u}) {
        SCOPED_TRACE(count);
        Bytes file = mpeg_test::frame(k128);
        std::memcpy(&file[36], "Xing", 4);
        mpeg_test::putBe32(file, 40, 0x1);
        mpeg_test::putBe32(file, 44, count);
        append(file, mpeg_test::frames(k128, 100));
        // One frame of tolerance, about 0.026 seconds, leaves open whether the header frame itself
        // is counted among the 100.
        EXPECT_NEAR(read(file).seconds, 100 * 1152 / 44100.0, 1152 / 44100.0);
        formats::MemorySource source(formats::ByteView(file.data(), file.size()));
        // Found without the namespace prefix through the type of its argument.
        EXPECT_FALSE(mpegVbrCountBelievable(source, 0, file.size()));
    }
    // The counter-example: the same layout with the true count of 100, which leaves out the header
    // frame, must be accepted.
    Bytes right = mpeg_test::frame(k128);
    std::memcpy(&right[36], "Xing", 4);
    mpeg_test::putBe32(right, 40, 0x1);
    mpeg_test::putBe32(right, 44, 100);
    append(right, mpeg_test::frames(k128, 100));
    formats::MemorySource source(formats::ByteView(right.data(), right.size()));
    EXPECT_TRUE(mpegVbrCountBelievable(source, 0, right.size()));
}

TEST(MpegAudio, SamplesOfJoinedStreamsCountedAtOneRate) {
    Bytes file = mpeg_test::frames(k128, 10);                        // 44.1 kHz, 1152 a frame
    append(file, mpeg_test::frames(Frame{2, 3, 8, 0, 3}, 10));       // 22.05 kHz mono, 576
    MemorySource source(formats::ByteView(file.data(), file.size()));
    formats::MpegSampleCount count = formats::countMpegSamples(source, 0, file.size(), 44100);
    EXPECT_EQ(count.native, 10u * 1152 + 10 * 576);
    // Samples at 22.05 kHz last twice as long, so 5760 of them weigh 11520 at 44.1 kHz. The total
    // is 23040, against 17280 native samples.
    EXPECT_DOUBLE_EQ(count.atRate, 10 * 1152 + 10 * 576 * 2);
}

TEST(MpegAudio, WhatReadsAsAFrameInTheCutLastFrameIsNotCounted) {
    Bytes file = mpeg_test::frames(k128, 10);
    // The cut frame's bytes hold the header of an MPEG-2.5 frame (8 kb/s, 11.025 kHz:
    // 52 bytes, 576 samples) that ends where the file does.
    Bytes cut = mpeg_test::frame(k128);
    const Bytes fake = mpeg_test::frame(Frame{0, 3, 1, 0, 3});
    // The cut frame announces 417 bytes, but 20 + 52 = 72 are left. A walk that searched on inside
    // it would find the small frame at byte 20 and add 576 samples.
    cut.resize(20);
    append(cut, fake);
    append(file, cut);
    MemorySource source(formats::ByteView(file.data(), file.size()));
    formats::MpegSampleCount count = formats::countMpegSamples(source, 0, file.size(), 44100);
    EXPECT_EQ(count.native, 10u * 1152);
    EXPECT_DOUBLE_EQ(count.atRate, 10 * 1152);
}

TEST(MpegAudio, InfoHeaderIsConstantBitRate) {
    Bytes file = mpeg_test::frame(k128);
    // The layout is that of the Xing header; the mark alone tells constant from variable bit rate.
    // The frame count is still used for the length.
    std::memcpy(&file[36], "Info", 4);
    mpeg_test::putBe32(file, 40, 0x1);
    mpeg_test::putBe32(file, 44, 50);
    append(file, mpeg_test::frames(k128, 50));
    MpegStreamInfo info = read(file);
    EXPECT_FALSE(info.vbr);
    EXPECT_DOUBLE_EQ(info.seconds, 50 * 1152 / 44100.0);
}

TEST(MpegAudio, VbrWithoutHeaderIsWalkedFrameByFrame) {
    // A long stretch of one bit rate first (quiet intro), the variation only later.
    Bytes file = mpeg_test::frames(k64, 300);
    for (int i = 0; i < 150; ++i) {
        append(file, mpeg_test::frame(k128));
        append(file, mpeg_test::frame(k192));
    }
    MpegStreamInfo info = read(file);
    // The first 300 frames look like constant bit rate, so judging by a sample from the start
    // would give the wrong length. The count of 600 shows that the walk reached the end.
    EXPECT_FALSE(info.hasVbrHeader);
    EXPECT_TRUE(info.vbr);
    EXPECT_EQ(info.frames, 600u);
    EXPECT_DOUBLE_EQ(info.seconds, 600 * 1152 / 44100.0);
}

TEST(MpegAudio, WalkFindsSyncAgainAfterJunkAndDropsACutLastFrame) {
    Bytes file = mpeg_test::frames(k64, 20);
    append(file, mpeg_test::frames(k128, 20));
    // The filler holds no 0xFF byte, so no frame sync can appear before the next real frame.
    append(file, Bytes(333, 0x55));
    append(file, mpeg_test::frames(k192, 20));
    Bytes last = mpeg_test::frame(k64);
    // 100 of the 208 bytes are present, so the count stays at 3 * 20 = 60.
    append(file, Bytes(last.begin(), last.begin() + 100));
    MpegStreamInfo info = read(file);
    EXPECT_TRUE(info.vbr);
    EXPECT_EQ(info.frames, 60u);
}

TEST(MpegAudio, FirstFrameNeedsMatchingSuccessors) {
    Bytes file = id3v2(10);
    // Junk with a lone valid header, one followed by a frame of another rate, then the stream.
    Bytes junk(600, 0x11);
    // The frame length of 417 leads from byte 10 to 427, where there is filler and no second
    // header.
    mpeg_test::putBe32(junk, 10, k128.word());
    mpeg_test::putBe32(junk, 100, k128.word());
    // Here a header does follow at the right distance, but at 48 kHz where the first says 44.1, so
    // the pair is no stream either.
    mpeg_test::putBe32(junk, 100 + 417, Frame{3, 3, 9, 1}.word());
    append(file, junk);
    size_t start = file.size();
    append(file, mpeg_test::frames(Frame{2, 3, 8, 0}, 30));  // MPEG-2, 64 kb/s, 22.05 kHz
    MpegStreamInfo info = read(file);
    EXPECT_EQ(info.firstOffset, start);
    EXPECT_EQ(info.first.sampleRate, 22050u);
    EXPECT_DOUBLE_EQ(info.seconds, 30 * 208 * 8 / 64000.0);
}

TEST(MpegAudio, ShortStreamsAndNoStreams) {
    MpegStreamInfo info = read(mpeg_test::frame(k128));
    // The tolerance admits both ways of reckoning: 417 * 8 / 128000 = 0.02606 from the bytes, 1152
    // / 44100 = 0.02612 from the samples.
    EXPECT_NEAR(info.seconds, 1152 / 44100.0, 0.001);

    // The run of 0xFF has the sync bits everywhere, but its bit rate and sample rate indexes are
    // values that a frame may not use.
    const Bytes none[] = {{}, id3v2(100), Bytes(5000, 0xFF), id3v1()};
    for (const Bytes& file : none) {
        MemorySource source(formats::ByteView(file.data(), file.size()));
        EXPECT_FALSE(formats::readMpegFile(source, info));
    }
    // An ID3v2 size that runs past the end of the file.
    Bytes lying = id3v2(0);
    // The top seven bits make the size 127 * 2^21, about 266 million bytes. The three good frames
    // behind the header then lie inside the claimed tag and must not be found.
    lying[6] = 0x7F;
    append(lying, mpeg_test::frames(k128, 3));
    MemorySource source(formats::ByteView(lying.data(), lying.size()));
    EXPECT_FALSE(formats::readMpegFile(source, info));
}

}  // namespace
