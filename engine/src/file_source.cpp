/*
 * Turns a path or a block of memory into a byte source, and gives sequential decoders a buffered
 * cursor over one. A window shifts and limits each read before passing it to the source it owns.
 * The cursor only borrows its source, which must outlive it.
 */
#include "src/file_source.h"

#include <cstdio>
#include <cstring>

#include "bass.h"
#include "platform/file_reader.h"
#include "src/error.h"

namespace engine {

uint64_t WindowSource::size() const {
    uint64_t inner = inner_->size();
    if (offset_ >= inner) return 0;
    uint64_t rest = inner - offset_;
    // With offset 100 and length 50 on a 120-byte source, rest is 20, so the size is 20.
    return length_ && length_ < rest ? length_ : rest;
}

size_t WindowSource::read(uint64_t offset, void* buffer, size_t length) {
    uint64_t total = size();
    if (offset >= total) return 0;
    // The check above keeps offset below total, so this subtraction cannot wrap.
    if (length > total - offset) length = size_t(total - offset);
    return inner_->read(offset_ + offset, buffer, length);
}

std::unique_ptr<formats::ByteSource> openSource(bool memory, const void* file, uint64_t offset,
                                                uint64_t length, bool wide) {
    if (!file) return fail(BASS_ERROR_FILEOPEN, nullptr);
    if (memory) {
        // Memory has no size of its own: the caller must give it.
        if (length == 0 || length > SIZE_MAX || offset > SIZE_MAX) return fail(BASS_ERROR_ILLPARAM, nullptr);
        const uint8_t* start = static_cast<const uint8_t*>(file) + size_t(offset);
        return std::make_unique<formats::MemorySource>(formats::ByteView(start, size_t(length)));
    }
    std::unique_ptr<formats::ByteSource> source =
        wide ? platform::FileReader::open(static_cast<const wchar_t*>(file), platform::kShareAll)
             : platform::FileReader::open(static_cast<const char*>(file), platform::kShareAll);
    if (!source) return fail(BASS_ERROR_FILEOPEN, nullptr);
    if (offset == 0 && length == 0) return source;
    return std::make_unique<WindowSource>(std::move(source), offset, length);
}

size_t SourceCursor::read(void* buffer, size_t length) {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < length) {
        // seek moves only position_, so a jump that lands inside the buffered range is served
        // without another read.
        if (position_ >= aheadStart_ && position_ < aheadStart_ + ahead_.size()) {
            size_t offset = size_t(position_ - aheadStart_);
            size_t take = ahead_.size() - offset < length - done ? ahead_.size() - offset : length - done;
            std::memcpy(out + done, ahead_.data() + offset, take);
            done += take;
            position_ += take;
            continue;
        }
        // Large requests skip the buffer and go straight to the caller's memory; a short result
        // ends the call.
        if (length - done >= kReadAhead) {
            size_t got = source_.read(position_, out + done, length - done);
            done += got;
            position_ += got;
            break;
        }
        // Both resizes stay within the capacity the constructor reserved. An empty buffer
        // afterwards means nothing more could be read.
        ahead_.resize(kReadAhead);
        ahead_.resize(source_.read(position_, ahead_.data(), kReadAhead));
        aheadStart_ = position_;
        if (ahead_.empty()) break;
    }
    return done;
}

bool SourceCursor::seek(int64_t offset, int whence) {
    int64_t base = whence == SEEK_SET ? 0
                 : whence == SEEK_CUR ? int64_t(position_)
                 : whence == SEEK_END ? int64_t(source_.size())
                                      : -1;
    if (base < 0 || base + offset < 0) return false;
    position_ = uint64_t(base + offset);
    return true;
}

}  // namespace engine
