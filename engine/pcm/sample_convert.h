// Turning stored samples of any common layout into the 16-bit samples every channel
// delivers. Narrowing rounds to nearest (halves up) and clips, so that a file converted
// here matches the same file converted by the usual tools without dither.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// G.711's two companded codings: a byte a sample standing for 13 or 14 bits.
enum class Companding : uint8_t { none, aLaw, muLaw };

struct SampleLayout {
    unsigned bytesPerSample = 2;  // 1 to 4 for integers, 4 or 8 for floats
    bool isFloat = false;
    bool bigEndian = false;
    bool isUnsigned = false;      // 8-bit WAVE
    Companding companding = Companding::none;  // bytesPerSample 1
};

// One G.711 byte as the standard expands it, at 16 bits.
int16_t expandAlaw(uint8_t code);
int16_t expandMulaw(uint8_t code);

// A sample scaled to the full signed 32-bit range, narrowed to 16 bits.
inline int16_t narrowTo16(int32_t sample) {
    int64_t rounded = int64_t(sample) + 0x8000;
    if (rounded > INT32_MAX) return INT16_MAX;
    return int16_t(rounded >> 16);
}

// An integer sample of `bits` significant bits (1 to 32), narrowed to 16 bits.
inline int16_t integerTo16(int32_t sample, unsigned bits) {
    if (bits <= 16) return int16_t(uint32_t(sample) << (16 - bits));
    return narrowTo16(int32_t(uint32_t(sample) << (32 - bits)));
}

int16_t floatTo16(double sample);

// Converts `count` samples laid out as `layout` from in to out.
void convertTo16(const uint8_t* in, size_t count, const SampleLayout& layout, int16_t* out);

}  // namespace engine
