// Reading a file from outside (a track, a tag, a list entry): opened read-only with the
// sharing the caller chooses, and read at any offset. A folder or a device is no file.
#pragma once

#include <windows.h>

#include <memory>

#include "formats/byte_source.h"

namespace platform {

// Others may read, write, rename and delete the file while it is open, so a user can
// still replace a track that plays; reads then simply come up short.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class FileReader final : public formats::ByteSource {
public:
    // Null when the path names no file that can be opened so.
    static std::unique_ptr<FileReader> open(const char* path, DWORD share);
    static std::unique_ptr<FileReader> open(const wchar_t* path, DWORD share);
    ~FileReader() override;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Asked afresh each time: a file cut while it is read ends where it now ends.
    uint64_t size() const override;
    size_t read(uint64_t offset, void* buffer, size_t length) override;
    // As read, but false when the system reports an error; a read that meets the end of
    // the file is no error.
    bool readAt(uint64_t offset, void* buffer, size_t length, size_t& got);

private:
    explicit FileReader(HANDLE handle);
    static std::unique_ptr<FileReader> adopt(HANDLE handle);
    HANDLE handle_;
    CRITICAL_SECTION pointerLock_;  // reads move the file pointer
};

}  // namespace platform
