/*
 * Opens a disk file once in the constructor, takes its size there, and serves reads at given
 * offsets until the destructor closes the handle. A failed open leaves the invalid handle and size
 * 0, and read then returns 0.
 */
#include "components/common/win32_file_source.h"

namespace components {

Win32FileSource::Win32FileSource(const char* path) {
    handle_ = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size;
    // Pipes and consoles can open too, but have no fixed size to read by offset.
    if (GetFileType(handle_) != FILE_TYPE_DISK || !GetFileSizeEx(handle_, &size) || size.QuadPart < 0) {
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return;
    }
    size_ = uint64_t(size.QuadPart);
}

Win32FileSource::~Win32FileSource() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

size_t Win32FileSource::read(uint64_t offset, void* buffer, size_t length) {
    if (!isOpen() || offset >= size_) return 0;
    size_t done = 0;
    // Each ReadFile takes its own 64-bit position, split into two halves, and asks for at most 1
    // GiB, because its count is 32-bit. An error or the end of the file returns the bytes read so
    // far.
    while (done < length) {
        OVERLAPPED at = {};
        uint64_t position = offset + done;
        at.Offset = DWORD(position);
        at.OffsetHigh = DWORD(position >> 32);
        size_t left = length - done;
        DWORD want = left > 0x40000000 ? 0x40000000 : DWORD(left);
        DWORD got = 0;
        if (!ReadFile(handle_, static_cast<char*>(buffer) + done, want, &got, &at) || got == 0) break;
        done += got;
    }
    return done;
}

}  // namespace components
