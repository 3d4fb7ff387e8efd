// Byte builders for the container tests: RIFF and FORM files assembled chunk by chunk,
// with sizes that can be made to lie.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testbytes {

struct Bytes {
    std::vector<uint8_t> v;

    Bytes& tag(const char* four) { v.insert(v.end(), four, four + std::strlen(four)); return *this; }
    Bytes& u8(uint8_t x) { v.push_back(x); return *this; }
    Bytes& u16le(uint16_t x) { return u8(uint8_t(x)).u8(uint8_t(x >> 8)); }
    Bytes& u32le(uint32_t x) { return u16le(uint16_t(x)).u16le(uint16_t(x >> 16)); }
    Bytes& u16be(uint16_t x) { return u8(uint8_t(x >> 8)).u8(uint8_t(x)); }
    Bytes& u32be(uint32_t x) { return u16be(uint16_t(x >> 16)).u16be(uint16_t(x)); }
    Bytes& u64le(uint64_t x) { return u32le(uint32_t(x)).u32le(uint32_t(x >> 32)); }
    Bytes& append(const std::vector<uint8_t>& more) { v.insert(v.end(), more.begin(), more.end()); return *this; }
    Bytes& text(const std::string& s) { v.insert(v.end(), s.begin(), s.end()); return *this; }
    Bytes& zeros(size_t n) { v.insert(v.end(), n, 0); return *this; }
    size_t size() const { return v.size(); }
};

// A chunk with its real size, padded to even; declared overrides the size field.
inline Bytes chunk(const char* id, const Bytes& body, bool bigEndian, int64_t declared = -1) {
    Bytes c;
    c.tag(id);
    uint32_t size = declared < 0 ? uint32_t(body.size()) : uint32_t(declared);
    if (bigEndian) c.u32be(size); else c.u32le(size);
    c.append(body.v);
    if (body.size() & 1) c.u8(0);
    return c;
}

inline Bytes riffChunk(const char* id, const Bytes& body, int64_t declared = -1) {
    return chunk(id, body, false, declared);
}
inline Bytes formChunk(const char* id, const Bytes& body, int64_t declared = -1) {
    return chunk(id, body, true, declared);
}

// "RIFF" or "FORM", the size of what follows, the form type, then the chunks.
inline std::vector<uint8_t> container(const char* magic, const char* form,
                                      const std::vector<Bytes>& chunks, bool bigEndian) {
    Bytes inner;
    inner.tag(form);
    for (const Bytes& c : chunks) inner.append(c.v);
    Bytes file;
    file.tag(magic);
    if (bigEndian) file.u32be(uint32_t(inner.size())); else file.u32le(uint32_t(inner.size()));
    file.append(inner.v);
    return file.v;
}

inline std::vector<uint8_t> riffFile(const char* form, const std::vector<Bytes>& chunks) {
    return container("RIFF", form, chunks, false);
}
inline std::vector<uint8_t> formFile(const char* form, const std::vector<Bytes>& chunks) {
    return container("FORM", form, chunks, true);
}

// A WAVEFORMATEX-style fmt body (16 bytes, or more with extra).
inline Bytes waveFmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                     uint16_t blockAlign = 0, uint32_t avg = 0) {
    if (!blockAlign) blockAlign = uint16_t(channels * ((bits + 7) / 8));
    if (!avg) avg = rate * blockAlign;
    Bytes b;
    b.u16le(tag).u16le(channels).u32le(rate).u32le(avg).u16le(blockAlign).u16le(bits);
    return b;
}

inline Bytes filled(size_t n, uint8_t value = 0x11) {
    Bytes b;
    b.v.assign(n, value);
    return b;
}

}  // namespace testbytes
