/*
 * Converts stored samples to 16-bit along three paths: companded bytes go through a G.711
 * expander, little-endian 16-bit integers are copied as a block, and the rest are assembled byte
 * by byte, then read as a float or sign-extended as an integer before narrowing. No state survives
 * a call, so a long buffer can be converted in pieces cut at sample boundaries.
 */
#include "pcm/sample_convert.h"

#include <cstring>

namespace engine {

namespace {

uint64_t loadBits(const uint8_t* p, unsigned bytes, bool bigEndian) {
    uint64_t v = 0;
    for (unsigned i = 0; i < bytes; ++i) {
        // Big-endian bytes 12 34 56 are shifted by 16, 8 and 0, giving 0x123456.
        unsigned shift = 8 * (bigEndian ? bytes - 1 - i : i);
        v |= uint64_t(p[i]) << shift;
    }
    return v;
}

}  // namespace

int16_t floatTo16(double sample) {
    // First to the 32-bit range, rounding halves away from zero, then narrowed: the same
    // two steps as the reference tools take.
    double scaled = sample * 2147483648.0;
    // The limits are tested before the cast, since converting an out-of-range double to int32_t is
    // undefined; 1.0 scales to 2147483648, is held at INT32_MAX and narrows to 32767.
    int32_t wide;
    if (scaled < 0)
        wide = scaled <= INT32_MIN - 0.5 ? INT32_MIN : int32_t(scaled - 0.5);
    else
        wide = scaled >= INT32_MAX + 0.5 ? INT32_MAX : int32_t(scaled + 0.5);
    return narrowTo16(wide);
}

int16_t expandAlaw(uint8_t code) {
    unsigned a = code ^ 0x55u, exponent = a >> 4 & 7, mantissa = a & 0xF;
    // Exponent 0 has no implied leading bit; the others add 0x100 and double with each step. Code
    // 0xAA becomes 0xFF, so 0x1F8 << 6 gives 32256.
    int magnitude = exponent == 0 ? int(mantissa << 4 | 8) : int((mantissa << 4 | 0x108) << (exponent - 1));
    return int16_t(a & 0x80 ? magnitude : -magnitude);
}

int16_t expandMulaw(uint8_t code) {
    unsigned u = ~code & 0xFFu, exponent = u >> 4 & 7, mantissa = u & 0xF;
    // The bias 0x84 is added before the shift and removed after it, so code 0xFF expands to
    // exactly 0 and 0x80 to 32124.
    int magnitude = int((mantissa << 3 | 0x84) << exponent) - 0x84;
    return int16_t(u & 0x80 ? -magnitude : magnitude);
}

void convertTo16(const uint8_t* in, size_t count, const SampleLayout& layout, int16_t* out) {
    if (layout.companding != Companding::none) {
        int16_t (*expand)(uint8_t) = layout.companding == Companding::aLaw ? expandAlaw : expandMulaw;
        for (size_t i = 0; i < count; ++i) out[i] = expand(in[i]);
        return;
    }
    const unsigned bytes = layout.bytesPerSample;
    if (!layout.isFloat && bytes == 2 && !layout.bigEndian) {
        std::memcpy(out, in, count * 2);
        return;
    }
    for (size_t i = 0; i < count; ++i, in += bytes) {
        uint64_t raw = loadBits(in, bytes, layout.bigEndian);
        if (layout.isFloat) {
            if (bytes == 4) {
                uint32_t bits32 = uint32_t(raw);
                float f;
                std::memcpy(&f, &bits32, 4);
                out[i] = floatTo16(f);
            } else {
                double d;
                std::memcpy(&d, &raw, 8);
                out[i] = floatTo16(d);
            }
            continue;
        }
        unsigned bits = bytes * 8;
        uint32_t value = uint32_t(raw);
        // Flipping the top bit moves the unsigned midpoint to zero: 0x80 becomes 0, and 0xFF
        // becomes 127.
        if (layout.isUnsigned) value ^= 1u << (bits - 1);
        // Sign-extend by moving the top bit to bit 31.
        int32_t sample = int32_t(value << (32 - bits)) >> (32 - bits);
        out[i] = integerTo16(sample, bits);
    }
}

}  // namespace engine
