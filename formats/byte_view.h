// A read-only window onto bytes that came from outside (a file, a tag, a chunk).
//
// Every reader in formats/ goes through this: reads past the end fail instead of
// touching memory, and sub-views are clamped to what is really there, so a size
// field that lies can never make a reader look further than the bytes it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace formats {

class ByteView {
public:
    ByteView() = default;
    ByteView(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // True when [offset, offset + length) lies inside the view.
    bool has(size_t offset, size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    // The bytes from offset on, at most length of them; empty when offset is past the end.
    ByteView sub(size_t offset, size_t length = SIZE_MAX) const {
        if (offset >= size_) return {};
        size_t left = size_ - offset;
        return ByteView(data_ + offset, length < left ? length : left);
    }

    bool u8(size_t offset, uint8_t& out) const {
        if (!has(offset, 1)) return false;
        out = data_[offset];
        return true;
    }
    bool u16le(size_t offset, uint16_t& out) const {
        if (!has(offset, 2)) return false;
        out = uint16_t(data_[offset] | data_[offset + 1] << 8);
        return true;
    }
    bool u16be(size_t offset, uint16_t& out) const {
        if (!has(offset, 2)) return false;
        out = uint16_t(data_[offset] << 8 | data_[offset + 1]);
        return true;
    }
    bool u24be(size_t offset, uint32_t& out) const {
        if (!has(offset, 3)) return false;
        out = uint32_t(data_[offset]) << 16 | uint32_t(data_[offset + 1]) << 8 | data_[offset + 2];
        return true;
    }
    bool u32le(size_t offset, uint32_t& out) const {
        if (!has(offset, 4)) return false;
        out = uint32_t(data_[offset]) | uint32_t(data_[offset + 1]) << 8 |
              uint32_t(data_[offset + 2]) << 16 | uint32_t(data_[offset + 3]) << 24;
        return true;
    }
    bool u32be(size_t offset, uint32_t& out) const {
        if (!has(offset, 4)) return false;
        out = uint32_t(data_[offset]) << 24 | uint32_t(data_[offset + 1]) << 16 |
              uint32_t(data_[offset + 2]) << 8 | uint32_t(data_[offset + 3]);
        return true;
    }
    bool u64be(size_t offset, uint64_t& out) const {
        uint32_t hi, lo;
        if (!u32be(offset, hi) || !u32be(offset + 4, lo)) return false;
        out = uint64_t(hi) << 32 | lo;
        return true;
    }
    bool u64le(size_t offset, uint64_t& out) const {
        uint32_t lo, hi;
        if (!u32le(offset, lo) || !u32le(offset + 4, hi)) return false;
        out = uint64_t(hi) << 32 | lo;
        return true;
    }

    // True when the bytes at offset equal the given tag (for example "RIFF").
    bool startsWith(size_t offset, const char* tag, size_t length) const {
        return has(offset, length) && std::memcmp(data_ + offset, tag, length) == 0;
    }
    template <size_t N>
    bool startsWith(size_t offset, const char (&tag)[N]) const {
        return startsWith(offset, tag, N - 1);
    }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace formats
