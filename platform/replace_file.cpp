#include "platform/replace_file.h"

#include <cstdint>
#include <cstring>

#include "formats/cp932.h"

namespace {

constexpr int kMoveRetries = 20;
constexpr DWORD kMoveRetryMs = 100;

ReplaceFilePause pauseForTests = nullptr;
ReplaceFilePause firstRetryForTests = nullptr;

bool writeAll(HANDLE file, const void* bytes, size_t length) {
    const char* p = static_cast<const char*>(bytes);
    while (length > 0) {
        DWORD chunk = length > 0x10000000 ? 0x10000000 : DWORD(length);
        DWORD written = 0;
        // A write that reports success with 0 bytes counts as a failure, or the loop could spin
        // forever.
        if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        length -= written;
    }
    return true;
}

bool heldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

// ERROR_SUCCESS, or why the move failed the last time it was tried.
DWORD moveOver(const char* temp, const char* path) {
    for (int retry = 0;; ++retry) {
        if (MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return ERROR_SUCCESS;
        }
        DWORD error = GetLastError();
        if (!heldByAnother(error) || retry == kMoveRetries) return error;
        if (retry == 0 && firstRetryForTests) firstRetryForTests(temp, path);
        Sleep(kMoveRetryMs);
    }
}

// Opens only when the holder shares writing; one that does not keeps its file as it is.
bool writeInPlace(const char* path, const void* bytes, size_t length) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // OPEN_EXISTING keeps the old length, so the end must be set after the write: 60 bytes over an
    // old 100 would otherwise keep 40 old ones.
    bool ok = writeAll(file, bytes, length) && SetEndOfFile(file) && FlushFileBuffers(file);
    CloseHandle(file);
    return ok;
}

}  // namespace

void setReplaceFilePauseForTests(ReplaceFilePause pause) { pauseForTests = pause; }
void setReplaceFileFirstRetryForTests(ReplaceFilePause retry) { firstRetryForTests = retry; }

bool temporaryPathBeside(const char* path, char (&temp)[MAX_PATH]) {
    size_t length = std::strlen(path);
    ptrdiff_t slash = formats::cp932FindLast(path, length, '\\');
    size_t folder = slash >= 0 ? size_t(slash) + 1 : (length >= 2 && path[1] == ':') ? 2 : 0;
    size_t nameLength = length - folder;
    if (nameLength == 0 || length >= MAX_PATH) return false;

    // A name of its own per target, so two files of one folder never share one.
    uint32_t hash = 2166136261u;
    for (size_t i = folder; i < length; ++i) hash = (hash ^ uint8_t(path[i])) * 16777619u;
    char name[8] = "~qp";
    static const char digits[] = "0123456789ABCDEF";
    // The low 16 bits of the hash, lowest digit first: 0x1234 gives "~qp4321".
    for (int i = 0; i < 4; ++i) name[3 + i] = digits[(hash >> (4 * i)) & 15];
    // Never longer than path's own name: then it fits whenever path does.
    size_t tempLength = nameLength < 7 ? nameLength : 7;
    name[tempLength] = '\0';
    // If the target itself has this name, creating the temporary file would empty the target.
    if (lstrcmpiA(path + folder, name) == 0) return false;

    std::memcpy(temp, path, folder);
    std::memcpy(temp + folder, name, tempLength);
    temp[folder + tempLength] = '\0';
    return true;
}

bool replaceFileContents(const char* path, const void* bytes, size_t length) {
    char temp[MAX_PATH];
    if (!temporaryPathBeside(path, temp)) return false;

    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool written = writeAll(file, bytes, length) && FlushFileBuffers(file);
    // Must come before the move: this handle shares nothing and would block it.
    CloseHandle(file);
    if (written && pauseForTests) pauseForTests(temp, path);
    // ERROR_WRITE_FAULT is not a code heldByAnother accepts, so a failed write, as on a full disk,
    // never goes on to writeInPlace.
    DWORD moveError = written ? moveOver(temp, path) : ERROR_WRITE_FAULT;
    if (moveError == ERROR_SUCCESS) return true;
    DeleteFileA(temp);
    return heldByAnother(moveError) && writeInPlace(path, bytes, length);
}
