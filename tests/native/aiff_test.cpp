/*
 * Checks the AIFF and AIFF-C reader against small files built in memory. extended makes the
 * 10-byte rate that comm puts into a COMM body, ssnd makes the sound chunk's body, and formChunk
 * and formFile wrap them into a file that read hands to readAiff. The tests then compare the
 * stream's coding, sizes and offsets with what was built in; ExtendedRates and Probe call their
 * functions directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "formats/aiff.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

// Encodes a value of 0 or more as the big-endian 80-bit float of a COMM chunk. The mantissa keeps
// its leading 1 bit, so the exponent is one less than frexp's: for 44100 frexp gives 16, stored as
// 16383 + 15 = 0x400E with a mantissa starting 0xAC44.
Bytes extended(double value) {
    Bytes b;
    // frexp gives exponent 0 here, which would be stored as 16382 instead of all zeros.
    if (value == 0) return b.zeros(10);
    int exponent = 0;
    double fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent, fraction in [0.5, 1)
    uint64_t mantissa = uint64_t(std::ldexp(fraction, 64));
    b.u16be(uint16_t(16383 + exponent - 1)).u32be(uint32_t(mantissa >> 32)).u32be(uint32_t(mantissa));
    return b;
}

Bytes comm(uint16_t channels, uint32_t frames, uint16_t bits, double rate, const char* type = nullptr) {
    Bytes b;
    b.u16be(channels).u32be(frames).u16be(bits).append(extended(rate).v);
    if (type) b.tag(type).u8(0).u8(0);  // empty Pascal name, padded
    return b;
}

// The offset is both written in its field and laid down as that many zero bytes. A test that wants
// the field to lie builds the body by hand.
Bytes ssnd(const Bytes& samples, uint32_t offset = 0) {
    Bytes b;
    b.u32be(offset).u32be(0).zeros(offset).append(samples.v);
    return b;
}

// The source ends with this call, so the tests look up bytes in their own file by the stream's
// offsets.
bool read(const std::vector<uint8_t>& file, PcmStream& out) {
    MemorySource source(ByteView(file.data(), file.size()));
    return readAiff(source, out);
}

}  // namespace

// 4294967295 is the largest rate the result can hold; 2^33 must give 0, not its low 32 bits.
// 0xC00E is 44100's exponent with the sign bit set.
TEST(Aiff, ExtendedRates) {
    for (double rate : {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 1.0, 4294967295.0}) {
        Bytes b = extended(rate);
        EXPECT_EQ(extendedToUint32(ByteView(b.v.data(), b.size())), uint32_t(rate)) << rate;
    }
    // Negative, too large for 32 bits, zero, tiny, and too short all give 0.
    for (Bytes b : {Bytes().u16be(0xC00E).u32be(0xAC440000).u32be(0), extended(4294967296.0 * 2),
                    extended(0), Bytes().u16be(0x0001).u32be(0x80000000).u32be(0),
                    Bytes().u16be(0x400E).u32be(0xAC440000)})
        EXPECT_EQ(extendedToUint32(ByteView(b.v.data(), b.size())), 0u);
    // 44100.4 rounds down, 44100.5 up.
    Bytes near = extended(44100.5);
    EXPECT_EQ(extendedToUint32(ByteView(near.v.data(), near.size())), 44101u);
}

// tag is 1 for the integer codings, 3 for floats, 6 for alaw and 7 for ulaw. containerBits rounds
// the size up to whole bytes, so 20 becomes 24.
TEST(Aiff, SampleCodings) {
    struct Case {
        const char* form;
        const char* type;
        uint16_t bits;
        uint16_t tag, containerBits;
        bool bigEndian, isUnsigned;
    } cases[] = {
        {"AIFF", nullptr, 16, 1, 16, true, false},
        {"AIFF", nullptr, 8, 1, 8, true, false},  // AIFF 8-bit samples are signed
        {"AIFF", nullptr, 20, 1, 24, true, false},
        {"AIFC", "NONE", 24, 1, 24, true, false},
        {"AIFC", "twos", 16, 1, 16, true, false},
        {"AIFC", "sowt", 16, 1, 16, false, false},
        {"AIFC", "raw ", 8, 1, 8, false, true},
        {"AIFC", "fl32", 32, 3, 32, true, false},
        {"AIFC", "FL32", 32, 3, 32, true, false},
        {"AIFC", "fl64", 64, 3, 64, true, false},
        {"AIFC", "alaw", 16, 6, 8, true, false},  // G.711: a byte whatever the size says
        {"AIFC", "ulaw", 16, 7, 8, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + (c.type ? c.type : "") + " " + std::to_string(c.bits));
        // Goes by the container, not COMM's bits: 20-bit stereo takes 2 * 3 = 6 bytes a frame, and
        // alaw takes 2 though its COMM says 16.
        uint32_t frame = 2 * (c.containerBits / 8);
        auto file = formFile(c.form, {formChunk("COMM", comm(2, 100, c.bits, 44100, c.type)),
                                      formChunk("SSND", ssnd(filled(frame * 100)))});
        PcmStream s;
        ASSERT_TRUE(read(file, s));
        EXPECT_EQ(s.formatTag, c.tag);
        EXPECT_EQ(s.bitsPerSample, c.containerBits);
        EXPECT_EQ(s.blockAlign, frame);
        EXPECT_EQ(s.bigEndian, c.bigEndian);
        EXPECT_EQ(s.unsignedSamples, c.isUnsigned);
        EXPECT_EQ(s.channels, 2);
        EXPECT_EQ(s.sampleRate, 44100u);
        EXPECT_EQ(s.frames(), 100u);
        EXPECT_TRUE(s.formatChunk.empty());
    }
}

// SSND comes before COMM, so the data size can't be settled until the later chunk is seen. The
// first of two ANNO chunks is kept.
TEST(Aiff, SoundDataOffsetFramesAndTagChunks) {
    Bytes name, author, anno, id3;
    name.text("Title");  // odd: padded
    author.text("Someone");
    anno.text("note");
    id3.text("ID3....");
    auto file = formFile("AIFF", {formChunk("SSND", ssnd(filled(4 * 50), 6)), formChunk("NAME", name),
                                  formChunk("AUTH", author), formChunk("ANNO", anno),
                                  formChunk("ANNO", Bytes().text("second")), formChunk("ID3 ", id3),
                                  formChunk("COMM", comm(2, 40, 16, 48000))});
    PcmStream s;
    ASSERT_TRUE(read(file, s));
    // The form's header, the chunk's header, SSND's two fields, and the 6 bytes its offset skips:
    // 34.
    EXPECT_EQ(s.dataOffset, 12u + 8 + 8 + 6);
    EXPECT_EQ(s.dataSize, 40u * 4);  // COMM's frame count, although SSND holds more
    auto text = [&](FileSpan span) {
        return std::string(file.begin() + long(span.offset), file.begin() + long(span.offset + span.size));
    };
    EXPECT_EQ(text(s.nameChunk), "Title");
    EXPECT_EQ(text(s.authorChunk), "Someone");
    EXPECT_EQ(text(s.annotationChunk), "note");
    EXPECT_EQ(text(s.id3Chunk), "ID3....");
}

TEST(Aiff, SizesThatLieAreClamped) {
    // COMM promises a million frames and SSND a gigabyte; the file has 301 bytes of samples.
    auto file = formFile("AIFF", {formChunk("COMM", comm(1, 1000000, 16, 22050)),
                                  formChunk("SSND", ssnd(filled(301)), 1u << 30)});
    file.pop_back();
    PcmStream s;
    ASSERT_TRUE(read(file, s));
    // A frame is 2 bytes, so an odd byte at the end is left out.
    EXPECT_EQ(s.dataSize, 300u);
    // An SSND offset past the chunk leaves no samples rather than pointing outside.
    auto past = formFile("AIFF", {formChunk("COMM", comm(1, 10, 16, 22050)),
                                  formChunk("SSND", Bytes().u32be(0xFFFFFFF0).u32be(0).append(filled(20).v))});
    // The samples would start at 54, and 54 + 0xFFFFFFF0 wraps to 38 in 32 bits, which is inside
    // the file. s still holds the first file's 300 bytes, so the 0 must come from this read.
    ASSERT_TRUE(read(past, s));
    EXPECT_EQ(s.dataSize, 0u);
    EXPECT_LE(s.dataOffset, past.size());
}

// Each file departs from a playable one in a single point, so that point must cause the refusal.
// "raw " passes at 8 bits in SampleCodings but not at 16, and the short COMM has 6 of its 18
// bytes.
TEST(Aiff, RejectsWhatCannotBePlayed) {
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"no COMM", formFile("AIFF", {formChunk("SSND", ssnd(filled(8)))})},
        {"no SSND", formFile("AIFF", {formChunk("COMM", comm(2, 1, 16, 44100))})},
        {"compressed", formFile("AIFC", {formChunk("COMM", comm(2, 1, 16, 44100, "ima4")), formChunk("SSND", ssnd(filled(8)))})},
        {"AIFC without type", formFile("AIFC", {formChunk("COMM", comm(2, 1, 16, 44100)), formChunk("SSND", ssnd(filled(8)))})},
        {"raw 16", formFile("AIFC", {formChunk("COMM", comm(2, 1, 16, 44100, "raw ")), formChunk("SSND", ssnd(filled(8)))})},
        {"no channels", formFile("AIFF", {formChunk("COMM", comm(0, 1, 16, 44100)), formChunk("SSND", ssnd(filled(8)))})},
        {"rate 0", formFile("AIFF", {formChunk("COMM", comm(2, 1, 16, 0)), formChunk("SSND", ssnd(filled(8)))})},
        {"rate above 384,000", formFile("AIFF", {formChunk("COMM", comm(2, 1, 16, 384001)), formChunk("SSND", ssnd(filled(8)))})},
        {"33 channels", formFile("AIFF", {formChunk("COMM", comm(33, 1, 16, 44100)), formChunk("SSND", ssnd(filled(8)))})},
        {"33 bits", formFile("AIFF", {formChunk("COMM", comm(2, 1, 33, 44100)), formChunk("SSND", ssnd(filled(8)))})},
        {"short COMM", formFile("AIFF", {formChunk("COMM", Bytes().u16be(2).u32be(1)), formChunk("SSND", ssnd(filled(8)))})},
        {"short SSND", formFile("AIFF", {formChunk("COMM", comm(2, 1, 16, 44100)), formChunk("SSND", Bytes().u32be(0))})},
        {"not AIFF", formFile("8SVX", {formChunk("COMM", comm(2, 1, 16, 44100)), formChunk("SSND", ssnd(filled(8)))})},
    };
    for (const auto& [name, file] : cases) {
        PcmStream s;
        EXPECT_FALSE(read(file, s)) << name;
    }
}

// A form without chunks is enough for the probe, though readAiff would refuse it.
TEST(Aiff, Probe) {
    for (const char* form : {"AIFF", "AIFC"}) {
        auto file = formFile(form, {});
        EXPECT_TRUE(probeAiff(ByteView(file.data(), file.size()))) << form;
    }
    auto other = formFile("ILBM", {});
    EXPECT_FALSE(probeAiff(ByteView(other.data(), other.size())));
}
