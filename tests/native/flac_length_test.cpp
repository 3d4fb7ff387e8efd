#include <gtest/gtest.h>

#include "formats/flac_length.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

uint8_t crc8(const std::vector<uint8_t>& bytes, size_t from) {
    uint8_t crc = 0;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = uint8_t(crc & 0x80 ? crc << 1 ^ 0x07 : crc << 1);
    }
    return crc;
}

// "fLaC" and a STREAMINFO of 16-bit stereo at 44.1 kHz with fixed 4096-sample blocks.
Bytes header(uint64_t total) {
    uint64_t packed = uint64_t(44100) << 44 | uint64_t(1) << 41 | uint64_t(15) << 36 | total;
    Bytes b;
    b.tag("fLaC").u8(0x80).u8(0).u8(0).u8(34);
    b.u16be(4096).u16be(4096).zeros(6).u32be(uint32_t(packed >> 32)).u32be(uint32_t(packed)).zeros(16);
    return b;
}

// A frame header numbered `number`, of `block` samples (16-bit size field), then `body`
// bytes standing for its subframes.
void frame(Bytes& file, uint32_t number, uint32_t block, size_t body, uint8_t fill = 0x55) {
    size_t start = file.size();
    file.u8(0xFF).u8(0xF8).u8(0x70).u8(0x18);  // size from the end of the header, stereo, 16 bits
    if (number < 0x80) file.u8(uint8_t(number));
    else file.u8(uint8_t(0xC0 | number >> 6)).u8(uint8_t(0x80 | (number & 0x3F)));
    file.u16be(uint16_t(block - 1));
    file.u8(crc8(file.v, start));
    file.v.insert(file.v.end(), body, fill);
}

uint64_t playSamples(const Bytes& file) {
    MemorySource source(ByteView(file.v.data(), file.v.size()));
    FlacInfo info;
    EXPECT_TRUE(readFlac(source, info, false));
    return flacPlaySamples(source, info);
}

}  // namespace

TEST(FlacLength, UnknownOrUnbelievableCountsAreMeasuredFromTheLastFrames) {
    struct Case {
        const char* what;
        uint64_t declared;
        uint64_t expected;
    };
    const uint64_t real = 4096 * 150 + 1000;
    const Case cases[] = {
        {"a streamed encoder's 0", 0, real},
        {"more than the bytes can hold", 0xFFFFFFFFFull, real},
        {"a count the bytes can hold stands", real + 5, real + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = header(c.declared);
        for (uint32_t n = 0; n < 150; ++n) frame(file, n, 4096, 200);
        frame(file, 150, 1000, 60);
        EXPECT_EQ(playSamples(file), c.expected);
    }
}

TEST(FlacLength, ChanceSyncPatternsInTheLastFrameAreNotFrames) {
    Bytes file = header(0);
    for (uint32_t n = 0; n < 10; ++n) frame(file, n, 4096, 300);
    size_t last = file.size();
    frame(file, 10, 4096, 300);
    // A copy of a frame header with another number inside the last frame's data.
    Bytes fake;
    frame(fake, 90, 2000, 0);
    std::copy(fake.v.begin(), fake.v.end(), file.v.begin() + long(last + 100));
    EXPECT_EQ(playSamples(file), 4096u * 11);
}

TEST(FlacLength, NoFramesLeavesTheLengthUnknown) {
    Bytes file = header(0);
    file.zeros(5000);
    EXPECT_EQ(playSamples(file), 0u);
    // A lying count with nothing to measure is no length either.
    Bytes lying = header(0xFFFFFFFFFull);
    lying.zeros(5000);
    EXPECT_EQ(playSamples(lying), 0u);
    // One whole frame right after the metadata is a stream of its own.
    Bytes single = header(0);
    frame(single, 0, 3000, 500);
    EXPECT_EQ(playSamples(single), 3000u);
}
