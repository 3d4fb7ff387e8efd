// Streams decoded in decode-only mode against the reference decoders' output: samples,
// channel-type code, format, length, and positions after seeks.
#include <cmath>

#include "engine_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

// A codec of the system's may round its own way: its output need only be close.
constexpr int kSystemCodec = -1;

// One fixture and what its stream must report. tolerance goes to expectSamples: the largest
// difference allowed per sample, or kSystemCodec for a comparison by signal-to-noise ratio. frames
// left at 0 keeps the whole reference.
struct StreamCase {
    const char* file;
    DWORD ctype;
    DWORD freq;
    DWORD chans;
    int tolerance;  // MP3 and Vorbis: the 32-bit build's maths differs by a unit at most
    size_t frames = 0;  // when the reference decoder gives more (it ignores the fact chunk)
};

// The code follows the container and encoding, not the sample width: the integer PCM WAVE files
// share 0x40001 from 8 to 32 bits, and the AIFF and AIFC files share 0x10006 even for float
// samples.
const StreamCase kStreams[] = {
    {"engine_pcm8.wav", 0x40001, 11025, 1, 0},
    {"engine_pcm16.wav", 0x40001, 44100, 2, 0},
    {"engine_pcm24.wav", 0x40001, 48000, 2, 0},  // WAVE_FORMAT_EXTENSIBLE
    {"engine_pcm32.wav", 0x40001, 22050, 1, 0},
    {"engine_float32.wav", 0x40003, 44100, 2, 0},
    {"engine_float64.wav", 0x40003, 8000, 1, 0},
    {"engine_6ch.wav", 0x40001, 44100, 6, 0},
    {"engine_ulaw.wav", 0x40007, 8000, 1, 0},
    {"engine_alaw.wav", 0x40006, 8000, 1, 0},
    {"engine_ima.wav", 0x40011, 16000, 1, 0, 16000},
    {"engine_msadpcm.wav", 0x40002, 22050, 2, kSystemCodec, 22050},
    {"engine_pcm8.aiff", 0x10006, 22050, 1, 0},
    {"engine_pcm16.aiff", 0x10006, 44100, 2, 0},
    {"engine_pcm24.aiff", 0x10006, 48000, 2, 0},
    {"engine_sowt.aifc", 0x10006, 44100, 2, 0},
    {"engine_fl32.aifc", 0x10006, 32000, 1, 0},
    {"engine_fl64.aifc", 0x10006, 44100, 2, 0},
    {"engine_cbr.mp3", 0x10005, 44100, 2, 1},
    {"engine_cbr_noheader.mp3", 0x10005, 44100, 2, 1},
    {"engine_vbr.mp3", 0x10005, 44100, 2, 1},
    {"engine_vbr_noheader.mp3", 0x10005, 44100, 2, 1},
    {"engine_mpeg2.mp3", 0x10005, 22050, 1, 1},
    {"engine_mpeg25.mp3", 0x10005, 8000, 1, 1},
    {"engine_layer1.mp1", 0x10003, 44100, 1, 1},
    {"engine_layer2.mp2", 0x10004, 44100, 2, 1},
    {"engine_q5.ogg", 0x10002, 44100, 2, 1},
    {"engine_mono.ogg", 0x10002, 22050, 1, 1},
    {"engine_chained.ogg", 0x10002, 44100, 2, 1},
};

// The reference samples, cut to c.frames when the row gives it: engine_msadpcm.wav keeps at most
// 22050 * 2 = 44100 samples. A shorter reference is left as it is, not padded.
std::vector<int16_t> reference(const StreamCase& c) {
    std::vector<int16_t> samples = readSamples(fixture(c.file) + ".raw");
    if (c.frames && samples.size() > c.frames * c.chans) samples.resize(c.frames * c.chans);
    return samples;
}

// The difference between two runs of samples, in decibels below the expected signal.
double differenceDb(const std::vector<int16_t>& actual, const std::vector<int16_t>& expected) {
    // Samples missing from actual count as silence and so add noise. Samples beyond the end of
    // expected are not looked at, which is why expectSamples compares the sizes as well.
    double signal = 0, noise = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        double a = i < actual.size() ? actual[i] : 0;
        signal += double(expected[i]) * expected[i];
        noise += (a - expected[i]) * (a - expected[i]);
    }
    // Identical runs would divide by zero, so 1000 stands for a perfect match. 30 dB means a
    // signal energy 1000 times that of the difference.
    return noise == 0 ? 1000 : 10 * std::log10(signal / noise);
}

void expectSamples(const std::vector<int16_t>& actual, const std::vector<int16_t>& expected, int tolerance) {
    if (tolerance == kSystemCodec) {
        EXPECT_EQ(actual.size(), expected.size());
        EXPECT_GT(differenceDb(actual, expected), 30);
    } else {
        EXPECT_EQ(compareSamples(actual, expected, tolerance), "");
    }
}

class EngineStreams : public EngineTest {};

}  // namespace

TEST_F(EngineStreams, DecodeAsTheReferenceDecodersDo) {
    for (const StreamCase& c : kStreams) {
        SCOPED_TRACE(c.file);
        std::vector<int16_t> expected = reference(c);
        // An empty reference would match an empty decode, so it fails here.
        ASSERT_FALSE(expected.empty());
        // With BASS_STREAM_PRESCAN MPEG files are scanned on opening; the exact length check below
        // needs it for files without a VBR header, whose length is otherwise estimated.
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0,
                                               BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();

        BASS_CHANNELINFO info = {};
        ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
        EXPECT_EQ(info.ctype, c.ctype);
        EXPECT_EQ(info.freq, c.freq);
        EXPECT_EQ(info.chans, c.chans);
        EXPECT_EQ(info.plugin, 0u);

        QWORD length = BASS_ChannelGetLength(stream);
        EXPECT_EQ(length, expected.size() * 2);
        double seconds = double(expected.size()) / c.chans / c.freq;
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(stream, length), seconds, 1e-4);
        // Half a second rounds down to whole frames: at 11025 Hz mono it is 5512 frames, 11024
        // bytes.
        EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 0.5f), QWORD(c.freq / 2) * c.chans * 2);

        expectSamples(decodeAll(stream), expected, c.tolerance);
        EXPECT_EQ(BASS_ChannelGetPosition(stream), length);
        EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_STOPPED));
        BASS_StreamFree(stream);
    }
}

TEST_F(EngineStreams, SeekToTheExactFrame) {
    for (const StreamCase& c : kStreams) {
        SCOPED_TRACE(c.file);
        std::vector<int16_t> expected = reference(c);
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0,
                                               BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        const size_t frames = expected.size() / c.chans;
        // Backwards and forwards, mid-block, and the very end.
        const size_t targets[] = {frames * 2 / 3 + 7, frames / 5 + 1, 0, frames / 2, frames - 100, frames};
        for (size_t frame : targets) {
            SCOPED_TRACE(frame);
            QWORD bytes = QWORD(frame) * c.chans * 2;
            ASSERT_TRUE(BASS_ChannelSetPosition(stream, bytes)) << BASS_ErrorGetCode();
            EXPECT_EQ(BASS_ChannelGetPosition(stream), bytes);
            std::vector<int16_t> piece(200 * c.chans);
            DWORD got = BASS_ChannelGetData(stream, piece.data(), DWORD(piece.size() * 2));
            size_t left = (frames - frame) * c.chans;
            if (left == 0) {
                // At the end the call reports -1, not a count of 0. Seeking there is still
                // allowed; one frame further is refused after the loop.
                EXPECT_EQ(got, DWORD(-1));
                continue;
            }
            // Must come before the resize: -1 as a DWORD halves to 2,147,483,647 samples.
            ASSERT_NE(got, DWORD(-1));
            piece.resize(got / 2);
            std::vector<int16_t> there(expected.begin() + frame * c.chans,
                                       expected.begin() + frame * c.chans + piece.size());
            // The expected run is cut to the size of piece, so the comparison alone would accept a
            // short read. With 100 frames left in a stereo file, 200 samples are expected instead
            // of 400.
            EXPECT_EQ(piece.size(), left < 200 * c.chans ? left : 200 * c.chans);
            expectSamples(piece, there, c.tolerance);
        }
        EXPECT_FALSE(BASS_ChannelSetPosition(stream, QWORD(frames + 1) * c.chans * 2));
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
        BASS_StreamFree(stream);
    }
}

TEST_F(EngineStreams, MpegLengthWithoutPrescanComesFromTheHeaderOrTheBitRate) {
    struct LengthCase {
        const char* file;
        QWORD slack;  // bytes; 0 when a VBR header gives the length exactly
    };
    // Two MPEG frames of 1152 samples at 4 bytes each, 16-bit stereo, give a slack of 9216 bytes
    // for the estimated length.
    const LengthCase cases[] = {
        {"engine_cbr.mp3", 0},  // lame's Info header
        {"engine_vbr.mp3", 0},  // Xing header with the encoder's delay and padding
        {"engine_cbr_noheader.mp3", 2 * 1152 * 4},  // the file's size by the bit rate: a frame or so off
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.file);
        QWORD exact = readBytes(fixture(c.file) + ".raw").size();
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_NE(stream, 0u);
        QWORD length = BASS_ChannelGetLength(stream);
        if (c.slack == 0) EXPECT_EQ(length, exact);
        else EXPECT_NEAR(double(length), double(exact), double(c.slack));
        BASS_StreamFree(stream);
    }
}

// The footer is built with its length, 32, because it contains zero bytes that would end a plain C
// string early.
TEST_F(EngineStreams, AnApeFooterThatMakesNoSenseIsSkippedWithPrescanToo) {
    // "APETAGEX", version 2000, a size far beyond the file, 5 items, no flags.
    const std::string footer("APETAGEX\xD0\x07\0\0\xF0\xFF\xFF\x7F\x05\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32);
    TempFolder folder;
    for (const char* file : {"engine_cbr.mp3", "engine_layer2.mp2"}) {
        SCOPED_TRACE(file);
        folder.write("tagged", readBytes(fixture(file)) + footer);
        for (DWORD flags : {DWORD(0), DWORD(BASS_STREAM_PRESCAN)}) {
            HSTREAM stream = BASS_StreamCreateFile(FALSE, folder.file("tagged").c_str(), 0, 0, BASS_STREAM_DECODE | flags);
            ASSERT_NE(stream, 0u) << flags;
            // Compared with the reference of the untagged file, so the footer may neither add
            // samples nor cut any off.
            EXPECT_EQ(compareSamples(decodeAll(stream), readSamples(fixture(file) + ".raw"), 1), "") << flags;
            BASS_StreamFree(stream);
        }
    }
}

TEST_F(EngineStreams, AnMpegStreamKeepsItsFirstFormatWhenTheFramesChangeTheirs) {
    // Two files joined: 44.1 kHz stereo, then 22.05 kHz mono.
    const size_t first = readSamples(fixture("engine_cbr_noheader.mp3.raw")).size() / 2;
    const size_t second = readSamples(fixture("engine_mpeg2.mp3.raw")).size();
    TempFolder folder;
    folder.write("joined.mp3", readBytes(fixture("engine_cbr_noheader.mp3")) + readBytes(fixture("engine_mpeg2.mp3")));
    HSTREAM stream = BASS_StreamCreateFile(FALSE, folder.file("joined.mp3").c_str(), 0, 0,
                                           BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    ASSERT_NE(stream, 0u);
    BASS_CHANNELINFO info = {};
    BASS_ChannelGetInfo(stream, &info);
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_EQ(info.chans, 2u);
    // The second part at twice its rate, give or take the encoders' delay and padding.
    size_t frames = decodeAll(stream).size() / 2;
    // Each 22.05 kHz frame becomes two at 44.1 kHz, so 1,000 frames of the second file count as
    // 2,000. The margin is 4 * 1152 = 4608 frames.
    EXPECT_NEAR(double(frames), double(first + 2 * second), 4 * 1152);
    // Unlike the frame count, the length has no margin: it must agree exactly with what was
    // decoded, at 4 bytes a frame.
    EXPECT_EQ(BASS_ChannelGetLength(stream), QWORD(frames) * 4);
    BASS_StreamFree(stream);
}

TEST_F(EngineStreams, OpenFromMemoryAndFromAPartOfAFile) {
    std::string bytes = readBytes(fixture("engine_pcm16.wav"));
    std::vector<int16_t> expected = readSamples(fixture("engine_pcm16.wav.raw"));
    // BASS reads a memory stream from the caller's buffer, so bytes must stay unchanged until the
    // stream is freed.
    HSTREAM fromMemory = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), BASS_STREAM_DECODE);
    ASSERT_NE(fromMemory, 0u);
    EXPECT_EQ(compareSamples(decodeAll(fromMemory), expected, 0), "");
    BASS_StreamFree(fromMemory);

    // The same file behind 1,000 bytes of something else.
    TempFolder folder;
    folder.write("padded.bin", std::string(1000, 'x') + bytes + "trailing");
    std::string padded = folder.file("padded.bin");
    // Offset and length together bound the stream: the 1,000 leading bytes and the 8 of "trailing"
    // must not be taken for part of the file.
    HSTREAM part = BASS_StreamCreateFile(FALSE, padded.c_str(), 1000, bytes.size(), BASS_STREAM_DECODE);
    ASSERT_NE(part, 0u);
    EXPECT_EQ(compareSamples(decodeAll(part), expected, 0), "");
    BASS_StreamFree(part);
}

TEST_F(EngineStreams, ContentDecidesNotTheName) {
    TempFolder folder;
    folder.write("really_a_wave.mp3", readBytes(fixture("engine_pcm16.wav")));
    std::string disguised = folder.file("really_a_wave.mp3");
    HSTREAM stream = BASS_StreamCreateFile(FALSE, disguised.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(stream, 0u);
    BASS_CHANNELINFO info = {};
    BASS_ChannelGetInfo(stream, &info);
    // The code engine_pcm16.wav has under its own name; the MP3 rows of kStreams have 0x10005.
    EXPECT_EQ(info.ctype, 0x40001u);
    BASS_StreamFree(stream);
}
