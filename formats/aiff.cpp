/*
 * Turns an AIFF or AIFF-C file into a PcmStream that says how the samples are coded and where they
 * lie; the samples themselves are not read. readAiff walks the chunks once, in whatever order they
 * stand, and settles format and data range after the walk, because COMM may come behind SSND. COMM
 * gives channels, frame count, sample size and rate, and in AIFF-C a type looked up in a table of
 * codings; SSND gives the byte range. The output is cleared first and filled on the way, so after
 * a false return it can hold parts of a result.
 */
#include "formats/aiff.h"

#include <cmath>
#include <cstring>

#include "formats/iff_chunks.h"
#include "formats/sample_limits.h"

namespace formats {

namespace {

struct SampleCoding {
    // Four characters and the literal's NUL; lookups compare the four.
    char type[5];
    uint16_t formatTag;
    bool bigEndian;
    bool unsignedSamples;
    uint16_t fixedBits;  // 0: the COMM sample size decides
};

// The tags are those of WAVE: 1 integer PCM, 3 floating point, 6 A-law, 7 mu-law. NONE must stay
// first, because readCommon takes entry 0 for plain AIFF.
constexpr SampleCoding kCodings[] = {
    {"NONE", 1, true, false, 0},  {"twos", 1, true, false, 0},  {"sowt", 1, false, false, 0},
    {"raw ", 1, false, true, 8},  {"fl32", 3, true, false, 32}, {"FL32", 3, true, false, 32},
    {"fl64", 3, true, false, 64}, {"FL64", 3, true, false, 64}, {"alaw", 6, true, false, 8},
    {"ALAW", 6, true, false, 8},  {"ulaw", 7, true, false, 8},  {"ULAW", 7, true, false, 8},
};

// The caller must have four readable bytes at type. The comparison minds case, hence the table's
// double spellings.
const SampleCoding* findCoding(const uint8_t* type) {
    for (const SampleCoding& coding : kCodings)
        if (std::memcmp(coding.type, type, 4) == 0) return &coding;
    return nullptr;
}

struct Common {
    uint16_t channels = 0;
    uint32_t frames = 0;
    uint16_t sampleSize = 0;
    uint32_t rate = 0;
    // Points into kCodings; null when an AIFF-C type is missing or unknown.
    const SampleCoding* coding = nullptr;
};

// Asks for 22 bytes: 18 of fixed fields and the four of AIFF-C's compression type. Fewer than 18
// is a failure; a missing or unknown type still returns true with a null coding, which readAiff
// refuses after its walk.
bool readCommon(ByteSource& file, const Chunk& chunk, bool compressedForm, Common& out) {
    std::vector<uint8_t> buffer;
    ByteView comm = readSpan(file, chunk.body(), 22, buffer);
    uint16_t channels = 0, sampleSize = 0;
    if (!comm.u16be(0, channels) || !comm.u32be(2, out.frames) || !comm.u16be(6, sampleSize) ||
        !comm.has(8, 10))
        return false;
    out.channels = channels;
    out.sampleSize = sampleSize;
    out.rate = extendedToUint32(comm.sub(8, 10));
    // Plain AIFF has no compression type; its samples are big-endian integers.
    out.coding = compressedForm ? (comm.has(18, 4) ? findCoding(comm.data() + 18) : nullptr)
                                : &kCodings[0];
    return true;
}

}  // namespace

uint32_t extendedToUint32(ByteView v) {
    uint16_t signAndExponent = 0;
    uint32_t high = 0, low = 0;
    if (!v.u16be(0, signAndExponent) || !v.u32be(2, high) || !v.u32be(6, low)) return 0;
    if (signAndExponent & 0x8000) return 0;
    // The value is the 64-bit mantissa times 2^(exponent - 63). For 44100 the exponent field is
    // 0x400E, so exponent is 15, and the mantissa 0xAC44 << 48 scaled by 2^-48 gives 44100.
    int exponent = int(signAndExponent & 0x7FFF) - 16383;
    // Also catches infinities and NaNs, whose exponent field is 0x7FFF.
    if (exponent > 31) return 0;
    uint64_t mantissa = uint64_t(high) << 32 | low;
    double value = std::ldexp(double(mantissa), exponent - 63);
    double rounded = std::floor(value + 0.5);
    // Rounding can still reach 2^32, as 4294967295.5 does, and that no longer fits.
    return rounded >= 4294967296.0 ? 0 : uint32_t(rounded);
}

bool probeAiff(ByteView head) {
    return head.startsWith(0, "FORM") && (head.startsWith(8, "AIFF") || head.startsWith(8, "AIFC"));
}

bool readAiff(ByteSource& file, PcmStream& out) {
    out = PcmStream();
    ContainerHeader form;
    if (!readContainerHeader(file, "FORM", true, form)) return false;
    bool compressedForm = form.is("AIFC");
    if (!compressedForm && !form.is("AIFF")) return false;

    Common common;
    bool hasCommon = false, hasSound = false;
    FileSpan sound;
    uint32_t soundOffset = 0;
    ChunkWalker walker(file, form.chunksBegin, form.chunksEnd, true);
    Chunk chunk;
    while (walker.next(chunk)) {
        if (chunk.is("COMM") && !hasCommon) {
            if (!readCommon(file, chunk, compressedForm, common)) return false;
            hasCommon = true;
        } else if (chunk.is("SSND") && !hasSound) {
            uint8_t header[8];
            if (chunk.size < 8 || file.read(chunk.bodyOffset, header, 8) != 8) return false;
            ByteView(header, 8).u32be(0, soundOffset);
            hasSound = true;
            sound = {chunk.bodyOffset + 8, chunk.size - 8};
        } else if (chunk.is("NAME") && out.nameChunk.empty()) {
            out.nameChunk = chunk.body();
        } else if (chunk.is("AUTH") && out.authorChunk.empty()) {
            out.authorChunk = chunk.body();
        } else if (chunk.is("ANNO") && out.annotationChunk.empty()) {
            out.annotationChunk = chunk.body();
        } else if (chunk.is("(c) ") && out.copyrightChunk.empty()) {
            out.copyrightChunk = chunk.body();
        } else if ((chunk.is("ID3 ") || chunk.is("id3 ")) && out.id3Chunk.empty()) {
            out.id3Chunk = chunk.body();
        }
    }
    if (!hasCommon || !hasSound || !common.coding) return false;
    if (!playableSampleFormat(common.rate, common.channels)) return false;

    const SampleCoding& coding = *common.coding;
    uint16_t bits = coding.fixedBits;
    if (bits == 0) {
        if (common.sampleSize < 1 || common.sampleSize > 32) return false;
        // Samples fill whole bytes, so a 12-bit size is stored as 16 and a 20-bit one as 24.
        bits = uint16_t((common.sampleSize + 7) / 8 * 8);
    } else if (coding.unsignedSamples && common.sampleSize != 8) {
        return false;
    }
    uint32_t frame = uint32_t(common.channels) * (bits / 8);
    // blockAlign has 16 bits and must hold a whole frame.
    if (frame > 0xFFFF) return false;

    out.formatTag = coding.formatTag;
    out.channels = common.channels;
    out.sampleRate = common.rate;
    out.bitsPerSample = bits;
    out.blockAlign = uint16_t(frame);
    out.bigEndian = coding.bigEndian;
    out.unsignedSamples = coding.unsignedSamples;
    uint64_t avg = uint64_t(common.rate) * frame;
    out.avgBytesPerSec = avg > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(avg);

    // The samples start soundOffset bytes into the SSND data; COMM's frame count says how
    // many there are, and the chunk as the file really has it caps that.
    uint64_t skip = soundOffset < sound.size ? soundOffset : sound.size;
    out.dataOffset = sound.offset + skip;
    uint64_t available = sound.size - skip;
    uint64_t declared = uint64_t(common.frames) * frame;
    uint64_t size = declared < available ? declared : available;
    // Drops a last frame that is cut short: with 4-byte frames, 300 declared frames want 1200
    // bytes, but if 998 are there the size becomes 996.
    out.dataSize = size - size % frame;
    return true;
}

}  // namespace formats
