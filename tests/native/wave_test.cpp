/*
 * Builds RIFF files in memory and checks what readWave reports about them in a PcmStream: the
 * sample layout, where the data lies and how long it is, and the tags around it. Further tests
 * cover sizes that do not match the file, headers that must be refused, and RF64, whose real sizes
 * sit in a chunk of their own. Since offsets are compared exactly, the expected sums follow the
 * layout of the chunks, headers and pad bytes included.
 */
#include <gtest/gtest.h>

#include "formats/wave.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

bool read(const std::vector<uint8_t>& file, PcmStream& out) {
    MemorySource source(ByteView(file.data(), file.size()));
    return readWave(source, out);
}

Bytes extensible(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t containerBits,
                 uint16_t validBits) {
    Bytes b = waveFmt(kWaveFormatExtensible, channels, rate, containerBits);
    // The 22 counts the bytes that follow it: 2 of valid bits, 4 of channel mask and 16 of
    // subformat identifier, whose first two bytes are subTag. A change to the fields below must
    // keep that sum.
    b.u16le(22).u16le(validBits).u32le(3).u16le(subTag);
    b.u32le(0).u16le(0x0010).u8(0x80).u8(0x00).u8(0x00).u8(0xAA).u8(0x00).u8(0x38).u8(0x9B).u8(0x71);
    return b;
}

// The fields after `fmt` are what the reader should report, which can differ from what the chunk
// says: 12-bit PCM is expected as 16 bits, and an extensible chunk as the tag of its subformat.
struct LayoutCase {
    const char* name;
    Bytes fmt;
    uint16_t tag, bits, blockAlign;
    bool isUnsigned;
};

}  // namespace

TEST(Wave, SampleLayoutsFromTheFmtChunk) {
    const LayoutCase cases[] = {
        {"pcm8", waveFmt(1, 1, 8000, 8), 1, 8, 1, true},
        {"pcm16", waveFmt(1, 2, 44100, 16), 1, 16, 4, false},
        {"pcm24", waveFmt(1, 2, 48000, 24), 1, 24, 6, false},
        {"pcm32", waveFmt(1, 1, 48000, 32), 1, 32, 4, false},
        {"pcm12 in 16", waveFmt(1, 2, 8000, 12), 1, 16, 4, false},
        // A writer's wrong block alignment does not matter for PCM.
        {"pcm16 bad align", waveFmt(1, 2, 44100, 16, 3), 1, 16, 4, false},
        {"float32", waveFmt(3, 2, 44100, 32), 3, 32, 8, false},
        {"float64", waveFmt(3, 1, 96000, 64), 3, 64, 8, false},
        {"ext pcm 24 in 32", extensible(1, 2, 48000, 32, 24), 1, 32, 8, false},
        {"ext float", extensible(3, 6, 48000, 32, 32), 3, 32, 24, false},
        {"ima adpcm", waveFmt(0x11, 2, 22050, 4, 1024, 22311), 0x11, 4, 1024, false},
        {"the most rate and channels", waveFmt(1, 32, 384000, 16), 1, 16, 64, false},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = riffFile("WAVE", {riffChunk("fmt ", c.fmt), riffChunk("data", filled(4096))});
        PcmStream s;
        ASSERT_TRUE(read(file, s));
        EXPECT_EQ(s.formatTag, c.tag);
        EXPECT_EQ(s.bitsPerSample, c.bits);
        EXPECT_EQ(s.blockAlign, c.blockAlign);
        EXPECT_EQ(s.unsignedSamples, c.isUnsigned);
        EXPECT_FALSE(s.bigEndian);
        EXPECT_EQ(s.formatChunk, c.fmt.v);
        // The sum is the 12-byte RIFF header, the fmt chunk's 8-byte header and body, and the data
        // chunk's own 8-byte header. A 16-byte fmt body puts the samples at 44.
        EXPECT_EQ(s.dataOffset, 12u + 8 + c.fmt.size() + 8);
        // The size is cut down to whole blocks: with a blockAlign of 6, 4096 leaves a remainder of
        // 4 and 4092 is expected; with 24 it is 4080.
        EXPECT_EQ(s.dataSize, 4096u - 4096 % c.blockAlign);
    }
}

TEST(Wave, ChunksInAnyOrderWithPaddingAndTags) {
    Bytes info;
    info.tag("INFO").append(riffChunk("INAM", Bytes().text("odd")).v);  // odd: padded
    Bytes fact;
    fact.u32le(777);
    Bytes id3;
    id3.text("ID3 tag bytes");
    auto file = riffFile("WAVE", {riffChunk("JUNK", filled(3)), riffChunk("LIST", info),
                                  riffChunk("data", filled(400)), riffChunk("fact", fact),
                                  riffChunk("fmt ", waveFmt(1, 2, 44100, 16)),
                                  riffChunk("id3 ", id3)});
    PcmStream s;
    ASSERT_TRUE(read(file, s));
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.sampleRate, 44100u);
    // The second 12 is the JUNK chunk: 8 bytes of header, 3 of body and 1 pad byte. With the LIST
    // header, its 16 bytes of body and the data header, the samples start at 56. Forgetting the
    // pad byte would put every later chunk off by one.
    EXPECT_EQ(s.dataOffset, 12u + 12 + 8 + info.size() + 8);
    EXPECT_EQ(s.dataSize, 400u);
    EXPECT_EQ(s.frames(), 100u);
    // The fact count is reported as written, while frames() for PCM comes from the data: 400 bytes
    // at 4 a frame make 100.
    EXPECT_EQ(s.factFrames, 777u);
    // The range starts after the four letters INFO, at 36, and so is 4 bytes shorter than the LIST
    // body.
    EXPECT_EQ(s.infoList.offset, 12u + 12 + 8 + 4);
    EXPECT_EQ(s.infoList.size, info.size() - 4);
    ASSERT_EQ(s.id3Chunk.size, id3.size());
    EXPECT_EQ(std::string(file.begin() + long(s.id3Chunk.offset),
                          file.begin() + long(s.id3Chunk.offset + s.id3Chunk.size)),
              "ID3 tag bytes");
}

TEST(Wave, SizesThatLieAreClamped) {
    // The data chunk claims a gigabyte; the file has 1001 bytes of it: whole frames only.
    auto file = riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 2, 44100, 16)),
                                  riffChunk("data", filled(1001), 1u << 30)});
    // With the pad byte gone, exactly 1001 bytes follow the data header; at 4 bytes a frame, 1000
    // of them are whole frames.
    file.pop_back();  // the pad byte the builder added
    PcmStream s;
    ASSERT_TRUE(read(file, s));
    EXPECT_EQ(s.dataSize, 1000u);

    // A RIFF size of 0 or past the end means "to the end of the file".
    for (uint32_t riffSize : {0u, 0xFFFFFFFFu}) {
        auto f = riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 1, 8000, 8)), riffChunk("data", filled(10))});
        // Bytes 4 to 7 hold the RIFF size, low byte first.
        f[4] = uint8_t(riffSize); f[5] = uint8_t(riffSize >> 8); f[6] = uint8_t(riffSize >> 16); f[7] = uint8_t(riffSize >> 24);
        ASSERT_TRUE(read(f, s)) << riffSize;
        EXPECT_EQ(s.dataSize, 10u);
    }

    // A chunk of size 0xFFFFFFFF before data ends the walk instead of wrapping around.
    auto hidden = riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 1, 8000, 8)),
                                    riffChunk("JUNK", filled(4), 0xFFFFFFFFu), riffChunk("data", filled(10))});
    EXPECT_FALSE(read(hidden, s));
}

TEST(Wave, ManyEmptyChunksEndTheWalk) {
    // The file is well formed and its fmt and data chunks do exist, but they come after 100,000
    // chunks of 8 bytes each. The reader must stop before it gets to them, so a limit on the walk
    // has to stay below that count.
    std::vector<Bytes> chunks(100000, riffChunk("JUNK", Bytes()));
    chunks.push_back(riffChunk("fmt ", waveFmt(1, 1, 8000, 8)));
    chunks.push_back(riffChunk("data", filled(10)));
    PcmStream s;
    EXPECT_FALSE(read(riffFile("WAVE", chunks), s));  // gives up, and quickly
}

TEST(Wave, RejectsWhatCannotBePlayed) {
    // These 8 bytes end after the sample rate, leaving out the byte rate, the block alignment and
    // the bits per sample.
    Bytes shortFmt;
    shortFmt.u16le(1).u16le(2).u32le(44100);
    // Where a zero would also spoil a derived field, the block alignment is passed explicitly, so
    // that the named fault is what gets the file refused. The limits are tested one step past the
    // largest accepted values in the layout table: 384,001 Hz against 384,000 and 33 channels
    // against 32. In "frame too large", 65,535 channels of 4 bytes come to 262,140, more than a
    // 16-bit blockAlign can hold.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"no fmt", riffFile("WAVE", {riffChunk("data", filled(10))})},
        {"no data", riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 2, 44100, 16))})},
        {"not WAVE", riffFile("AVI ", {riffChunk("fmt ", waveFmt(1, 2, 44100, 16)), riffChunk("data", filled(10))})},
        {"no channels", riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 0, 44100, 16, 4)), riffChunk("data", filled(10))})},
        {"no rate", riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 2, 0, 16, 4, 1)), riffChunk("data", filled(10))})},
        {"pcm 0 bits", riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 2, 44100, 0, 4)), riffChunk("data", filled(10))})},
        {"pcm 40 bits", riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 2, 44100, 40)), riffChunk("data", filled(10))})},
        {"float 16", riffFile("WAVE", {riffChunk("fmt ", waveFmt(3, 2, 44100, 16)), riffChunk("data", filled(10))})},
        {"acm no align", riffFile("WAVE", {riffChunk("fmt ", waveFmt(0x55, 2, 44100, 0)), riffChunk("data", filled(10))})},
        {"short fmt", riffFile("WAVE", {riffChunk("fmt ", shortFmt), riffChunk("data", filled(10))})},
        {"rate above 384,000", riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 2, 384001, 16)), riffChunk("data", filled(10))})},
        {"33 channels", riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 33, 44100, 16)), riffChunk("data", filled(10))})},
        {"frame too large", riffFile("WAVE", {riffChunk("fmt ", waveFmt(1, 0xFFFF, 44100, 32, 4)), riffChunk("data", filled(10))})},
        {"header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}},
    };
    for (const auto& [name, file] : cases) {
        PcmStream s;
        EXPECT_FALSE(read(file, s)) << name;
    }
}

TEST(Wave, Probe) {
    auto file = riffFile("WAVE", {});
    // The probe needs only the 12-byte header, so a file without chunks passes. One byte less cuts
    // the form type short, and RMP3 is RIFF with another form type.
    EXPECT_TRUE(probeWave(ByteView(file.data(), file.size())));
    EXPECT_FALSE(probeWave(ByteView(file.data(), 11)));
    auto rmp3 = riffFile("RMP3", {});
    EXPECT_FALSE(probeWave(ByteView(rmp3.data(), rmp3.size())));
}

TEST(Wave, Rf64SizesComeFromItsDs64Chunk) {
    Bytes samples = filled(4000, 0x11);
    Bytes ds64;
    // The fields are the RIFF size, the data size of 4000, the frame count and an empty table of
    // further sizes.
    ds64.u64le(0).u64le(samples.size()).u64le(1000).u32le(0);
    Bytes file;
    file.tag("RF64").u32le(0xFFFFFFFFu).tag("WAVE").append(riffChunk("ds64", ds64).v)
        .append(riffChunk("fmt ", waveFmt(kWaveFormatPcm, 2, 44100, 16)).v)
        .append(riffChunk("data", samples, 0xFFFFFFFFu).v).append(riffChunk("LIST", filled(20)).v);
    EXPECT_TRUE(probeWave(ByteView(file.v.data(), file.size())));
    PcmStream stream;
    ASSERT_TRUE(read(file.v, stream));
    // The LIST chunk after the data makes this check count: taking 0xFFFFFFFF as "to the end of
    // the file" would give 4028 bytes, not 4000.
    EXPECT_EQ(stream.dataSize, samples.size());
    EXPECT_EQ(stream.frames(), 1000u);
}

TEST(Wave, AFactCountTheDataCannotHoldIsDropped) {
    Bytes fmt = waveFmt(0x11, 1, 15, 4);  // IMA ADPCM's tag at 15 Hz
    // At 4 bits a sample, 1024 bytes hold at most 2048 mono samples, so 2000 is believable and
    // kept. The other count cannot fit and must come back as 0.
    for (uint32_t count : {2000u, 0xFFFFFFFFu}) {
        Bytes fact;
        fact.u32le(count);
        std::vector<uint8_t> file =
            riffFile("WAVE", {riffChunk("fmt ", fmt), riffChunk("fact", fact), riffChunk("data", filled(1024))});
        PcmStream stream;
        ASSERT_TRUE(read(file, stream));
        EXPECT_EQ(stream.factFrames, count == 2000u ? 2000u : 0u);
    }
}

TEST(Wave, G711IsOneByteASample) {
    for (uint16_t tag : {kWaveFormatAlaw, kWaveFormatMulaw}) {
        std::vector<uint8_t> file =
            riffFile("WAVE", {riffChunk("fmt ", waveFmt(tag, 2, 8000, 8)), riffChunk("data", filled(1000))});
        PcmStream stream;
        ASSERT_TRUE(read(file, stream));
        EXPECT_EQ(stream.formatTag, tag);
        EXPECT_EQ(stream.bitsPerSample, 8);
        // Two channels of one byte make a 2-byte frame, so 1000 bytes are 500 frames.
        EXPECT_EQ(stream.frames(), 500u);
    }
}
