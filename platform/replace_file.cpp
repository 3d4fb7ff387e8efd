#include "platform/replace_file.h"

#include <windows.h>

#include <cstdio>

namespace {

bool writeAll(HANDLE file, const void* bytes, size_t length) {
    const char* p = static_cast<const char*>(bytes);
    while (length > 0) {
        DWORD chunk = length > 0x10000000 ? 0x10000000 : DWORD(length);
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        length -= written;
    }
    return true;
}

}  // namespace

bool replaceFileContents(const char* path, const void* bytes, size_t length) {
    char temp[MAX_PATH + 8];
    int n = std::snprintf(temp, sizeof temp, "%s.new", path);
    if (n < 0 || size_t(n) >= sizeof temp) return false;

    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = writeAll(file, bytes, length) && FlushFileBuffers(file);
    CloseHandle(file);
    ok = ok && MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileA(temp);
    return ok;
}
