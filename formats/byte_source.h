// Random access to bytes from outside that may be too large to hold at once (an audio
// file). Container walkers read small headers through it; each read says how many bytes
// really arrived, so a short file simply ends the walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_view.h"

namespace formats {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Copies up to length bytes from offset into buffer; returns how many were copied.
    virtual size_t read(uint64_t offset, void* buffer, size_t length) = 0;

    // Reads [offset, offset + length) into out, clamped to the end of the source.
    // The length asked for is the caller's cap: nothing here trusts a size field.
    ByteView readInto(uint64_t offset, size_t length, std::vector<uint8_t>& out) {
        uint64_t total = size();
        if (offset >= total) { out.clear(); return {}; }
        if (length > total - offset) length = size_t(total - offset);
        out.resize(length);
        size_t got = length ? read(offset, out.data(), length) : 0;
        out.resize(got);
        return ByteView(out.data(), got);
    }
};

// A source over bytes already in memory: tests, fuzz targets, and small files.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(ByteView bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    size_t read(uint64_t offset, void* buffer, size_t length) override {
        ByteView part = offset < bytes_.size() ? bytes_.sub(size_t(offset), length) : ByteView();
        if (!part.empty()) std::memcpy(buffer, part.data(), part.size());
        return part.size();
    }

private:
    ByteView bytes_;
};

}  // namespace formats
