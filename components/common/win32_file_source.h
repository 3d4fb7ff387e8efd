// A ByteSource over a file opened by its code page 932 path, read-only and shared, so a
// file another program is writing can still be looked at.
#pragma once

#include <windows.h>

#include "formats/byte_source.h"

namespace components {

class Win32FileSource final : public formats::ByteSource {
public:
    explicit Win32FileSource(const char* path);
    ~Win32FileSource() override;
    Win32FileSource(const Win32FileSource&) = delete;
    Win32FileSource& operator=(const Win32FileSource&) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    uint64_t size() const override { return size_; }
    size_t read(uint64_t offset, void* buffer, size_t length) override;

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    uint64_t size_ = 0;
};

}  // namespace components
