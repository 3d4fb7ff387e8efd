#include "platform/file_reader.h"

#include <cstdint>

namespace platform {

std::unique_ptr<FileReader> FileReader::adopt(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return nullptr;
    }
    return std::unique_ptr<FileReader>(new FileReader(handle));
}

std::unique_ptr<FileReader> FileReader::open(const char* path, DWORD share) {
    if (!path) return nullptr;
    return adopt(CreateFileA(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::unique_ptr<FileReader> FileReader::open(const wchar_t* path, DWORD share) {
    if (!path) return nullptr;
    return adopt(CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileReader::FileReader(HANDLE handle) : handle_(handle) { InitializeCriticalSection(&pointerLock_); }

FileReader::~FileReader() {
    CloseHandle(handle_);
    DeleteCriticalSection(&pointerLock_);
}

uint64_t FileReader::size() const {
    LARGE_INTEGER size;
    return GetFileSizeEx(handle_, &size) && size.QuadPart > 0 ? uint64_t(size.QuadPart) : 0;
}

bool FileReader::readAt(uint64_t offset, void* buffer, size_t length, size_t& got) {
    got = 0;
    if (offset > uint64_t(INT64_MAX)) return true;  // past any end
    // The file pointer is moved and read from under a lock, rather than the offset given
    // in an OVERLAPPED: under Wine such a read is a round trip to its server (about 50 us
    // against 1 us), and a track or a list is read in thousands of pieces.
    EnterCriticalSection(&pointerLock_);
    LARGE_INTEGER at;
    at.QuadPart = int64_t(offset);
    bool ok = SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) != FALSE;
    while (ok && got < length) {
        DWORD chunk = length - got > 0x1000000 ? 0x1000000 : DWORD(length - got);
        DWORD done = 0;
        if (!ReadFile(handle_, static_cast<uint8_t*>(buffer) + got, chunk, &done, nullptr)) {
            ok = GetLastError() == ERROR_HANDLE_EOF;
            break;
        }
        if (done == 0) break;
        got += done;
    }
    LeaveCriticalSection(&pointerLock_);
    return ok;
}

size_t FileReader::read(uint64_t offset, void* buffer, size_t length) {
    size_t got = 0;
    readAt(offset, buffer, length, got);
    return got;
}

}  // namespace platform
