// The bytes a stream or music is made from: a file opened with all sharing (so a user
// can still delete or replace it while it plays), the caller's memory, or a window of
// either.
#pragma once

#include <memory>
#include <vector>

#include "formats/byte_source.h"

namespace engine {

// Bytes [offset, offset + length) of another source; length 0 means to its end.
class WindowSource final : public formats::ByteSource {
public:
    WindowSource(std::unique_ptr<formats::ByteSource> inner, uint64_t offset, uint64_t length)
        : inner_(std::move(inner)), offset_(offset), length_(length) {}
    uint64_t size() const override;
    size_t read(uint64_t offset, void* buffer, size_t length) override;
    // The source it was made over, given back.
    std::unique_ptr<formats::ByteSource> release() { return std::move(inner_); }

private:
    std::unique_ptr<formats::ByteSource> inner_;
    uint64_t offset_;
    uint64_t length_;
};

// The source that the creation calls' arguments describe; null (with the error code
// set) when the file cannot be opened or the arguments make no sense.
std::unique_ptr<formats::ByteSource> openSource(bool memory, const void* file, uint64_t offset,
                                                uint64_t length, bool wide);

// A cursor over a source, for the decoders whose libraries read sequentially, in small
// pieces (a frame at a time): it reads ahead in large ones, as each read of the file is a
// call into the system.
class SourceCursor {
public:
    // The read-ahead buffer is made here: reads come from inside the C libraries'
    // callbacks, where nothing may be thrown.
    explicit SourceCursor(formats::ByteSource& source) : source_(source) { ahead_.reserve(kReadAhead); }
    size_t read(void* buffer, size_t length);
    // whence as for fseek; false when the result would be negative.
    bool seek(int64_t offset, int whence);
    uint64_t tell() const { return position_; }
    uint64_t size() const { return source_.size(); }
    formats::ByteSource& source() { return source_; }

private:
    static constexpr size_t kReadAhead = 64 * 1024;
    formats::ByteSource& source_;
    uint64_t position_ = 0;
    std::vector<uint8_t> ahead_;
    uint64_t aheadStart_ = 0;
};

}  // namespace engine
