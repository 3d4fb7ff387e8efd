// Builds MPEG audio frames for the tests: a real header and zeroed content of the right
// length, which is all the stream readers look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/mpeg_frame.h"

namespace mpeg_test {

using Bytes = std::vector<uint8_t>;

// Header fields as their bit values: version 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5; layer 1-3;
// mode 3 mono.
struct Frame {
    unsigned version = 3, layer = 3, bitrateIndex = 9, rateIndex = 0, mode = 0;
    bool padding = false, crc = false;

    uint32_t word() const {
        return 0xFFE00000u | version << 19 | (4 - layer) << 17 | (crc ? 0u : 1u) << 16 |
               bitrateIndex << 12 | rateIndex << 10 | (padding ? 1u : 0u) << 9 | mode << 6;
    }
};

inline void putBe32(Bytes& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v >> 24); out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8); out[at + 3] = uint8_t(v);
}

inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
inline void append(Bytes& out, const std::string& more) { out.insert(out.end(), more.begin(), more.end()); }

// One whole frame (its length as the header table gives it, tested on its own).
inline Bytes frame(const Frame& f) {
    formats::MpegFrameHeader h;
    formats::parseMpegFrameHeader(f.word(), h);
    Bytes out(h.frameLength, 0);
    putBe32(out, 0, f.word());
    return out;
}

inline Bytes frames(const Frame& f, int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) append(out, frame(f));
    return out;
}

}  // namespace mpeg_test
