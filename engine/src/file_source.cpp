#include "src/file_source.h"

#include <cstdio>
#include <cstring>

#include "bass.h"
#include "src/error.h"

namespace engine {

FileSource::~FileSource() { CloseHandle(file_); }

std::unique_ptr<FileSource> FileSource::open(const void* name, bool wide) {
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = wide ? CreateFileW(static_cast<const wchar_t*>(name), GENERIC_READ, share,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                       : CreateFileA(static_cast<const char*>(name), GENERIC_READ, share,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // A folder opens too, but is no file.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(file));
}

uint64_t FileSource::size() const {
    // Asked afresh: a file cut while it plays must end where it now ends.
    LARGE_INTEGER size;
    return GetFileSizeEx(file_, &size) ? uint64_t(size.QuadPart) : 0;
}

size_t FileSource::read(uint64_t offset, void* buffer, size_t length) {
    size_t total = 0;
    while (total < length) {
        OVERLAPPED at = {};
        at.Offset = DWORD(offset + total);
        at.OffsetHigh = DWORD((offset + total) >> 32);
        DWORD chunk = length - total > 0x1000000 ? 0x1000000 : DWORD(length - total);
        DWORD got = 0;
        if (!ReadFile(file_, static_cast<uint8_t*>(buffer) + total, chunk, &got, &at) || got == 0)
            break;
        total += got;
    }
    return total;
}

uint64_t WindowSource::size() const {
    uint64_t inner = inner_->size();
    if (offset_ >= inner) return 0;
    uint64_t rest = inner - offset_;
    return length_ && length_ < rest ? length_ : rest;
}

size_t WindowSource::read(uint64_t offset, void* buffer, size_t length) {
    uint64_t total = size();
    if (offset >= total) return 0;
    if (length > total - offset) length = size_t(total - offset);
    return inner_->read(offset_ + offset, buffer, length);
}

size_t BorrowedMemorySource::read(uint64_t offset, void* buffer, size_t length) {
    if (offset >= size_) return 0;
    if (length > size_ - offset) length = size_t(size_ - offset);
    std::memcpy(buffer, data_ + offset, length);
    return length;
}

std::unique_ptr<formats::ByteSource> openSource(bool memory, const void* file, uint64_t offset,
                                                uint64_t length, bool wide) {
    if (!file) return fail(BASS_ERROR_FILEOPEN, nullptr);
    if (memory) {
        // Memory has no size of its own: the caller must give it.
        if (length == 0) return fail(BASS_ERROR_ILLPARAM, nullptr);
        return std::make_unique<BorrowedMemorySource>(static_cast<const uint8_t*>(file) + offset,
                                                      length);
    }
    std::unique_ptr<formats::ByteSource> source = FileSource::open(file, wide);
    if (!source) return fail(BASS_ERROR_FILEOPEN, nullptr);
    if (offset == 0 && length == 0) return source;
    return std::make_unique<WindowSource>(std::move(source), offset, length);
}

size_t SourceCursor::read(void* buffer, size_t length) {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < length) {
        if (position_ >= aheadStart_ && position_ < aheadStart_ + ahead_.size()) {
            size_t offset = size_t(position_ - aheadStart_);
            size_t take = ahead_.size() - offset < length - done ? ahead_.size() - offset : length - done;
            std::memcpy(out + done, ahead_.data() + offset, take);
            done += take;
            position_ += take;
            continue;
        }
        if (length - done >= kReadAhead) {
            size_t got = source_.read(position_, out + done, length - done);
            done += got;
            position_ += got;
            break;
        }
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
