#include "platform/file_dialogs.h"

#include <cstring>
#include <string>

#include "formats/cp932.h"
#include "platform/system_names.h"

namespace {

// A NUL-terminated text, or a filter: pairs of such texts ended by one more NUL.
std::wstring wideText(const char* text, bool filter) {
    if (!text) return {};
    size_t length = std::strlen(text);
    if (filter) {
        while (text[length + 1] != '\0') length += 1 + std::strlen(text + length + 1);
        ++length;
    }
    const int n = MultiByteToWideChar(CP_ACP, 0, text, int(length + 1), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, int(length + 1), wide.data(), n);
    return wide;
}

const wchar_t* orNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

bool copyFits(char* out, DWORD capacity, const char* text) {
    const size_t length = std::strlen(text);
    if (!out || length >= capacity) return false;
    std::memcpy(out, text, length + 1);
    return true;
}

// The request's texts in wide form, alive as long as the dialog runs.
struct WideRequest {
    explicit WideRequest(const OPENFILENAMEA& request)
        : filter(wideText(request.lpstrFilter, true)),
          title(wideText(request.lpstrTitle, false)),
          defaultExtension(wideText(request.lpstrDefExt, false)),
          initialDir(wideText(request.lpstrInitialDir, false)) {
        toWide(request.lpstrFile, file, MAX_PATH);
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = request.hwndOwner;
        dialog.hInstance = request.hInstance;
        dialog.lpstrFilter = orNull(filter);
        dialog.nFilterIndex = request.nFilterIndex;
        dialog.lpstrFile = file;
        dialog.nMaxFile = MAX_PATH;
        dialog.lpstrInitialDir = orNull(initialDir);
        dialog.lpstrTitle = orNull(title);
        dialog.lpstrDefExt = orNull(defaultExtension);
        dialog.Flags = request.Flags;
    }
    std::wstring filter, title, defaultExtension, initialDir;
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW dialog = {};
};

// The chosen path and its last component into the request, as the code page names them.
BOOL answer(OPENFILENAMEA* request, const char* path) {
    if (!copyFits(request->lpstrFile, request->nMaxFile, path)) return FALSE;
    if (request->lpstrFileTitle) {
        const ptrdiff_t slash = formats::cp932FindLast(path, std::strlen(path), '\\');
        if (!copyFits(request->lpstrFileTitle, request->nMaxFileTitle, path + slash + 1)) return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL WINAPI openFileByOpenablePath(OPENFILENAMEA* request) {
    if (!request || !request->lpstrFile) return FALSE;
    WideRequest wide(*request);
    if (!GetOpenFileNameW(&wide.dialog)) return FALSE;
    char path[MAX_PATH];
    return openablePath(wide.file, path) && answer(request, path);
}

BOOL WINAPI saveFileByOpenablePath(OPENFILENAMEA* request) {
    if (!request || !request->lpstrFile) return FALSE;
    WideRequest wide(*request);
    if (!GetSaveFileNameW(&wide.dialog)) return FALSE;
    char path[MAX_PATH];
    if (openablePath(wide.file, path)) return answer(request, path);
    // A short name exists only for a file that exists.
    HANDLE made = CreateFileW(wide.file, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(made);
    if (openablePath(wide.file, path) && answer(request, path)) return TRUE;
    DeleteFileW(wide.file);
    return FALSE;
}
