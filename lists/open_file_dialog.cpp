/*
 * Converts an ANSI open-file request to wide text, runs GetOpenFileNameW on it and writes the
 * choice back into the caller's buffers. Only the path and, if asked for, the title are written
 * back; the request's other fields stay as passed.
 */
#include "lists/open_file_dialog.h"

#include <cstring>
#include <string>

#include "formats/cp932.h"
#include "lists/system_names.h"

namespace {

// A NUL-terminated text, or a filter: pairs of such texts ended by one more NUL.
std::wstring wideText(const char* text, bool filter) {
    if (!text) return {};
    size_t length = std::strlen(text);
    // Stops at the empty text that ends the list: for "A\0*.m\0\0" length goes 1, 5, then 6, so 7
    // bytes are converted, both final NULs included.
    if (filter) {
        while (text[length + 1] != '\0') length += 1 + std::strlen(text + length + 1);
        ++length;
    }
    const int n = MultiByteToWideChar(CP_ACP, 0, text, int(length + 1), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, int(length + 1), wide.data(), n);
    return wide;
}

// Null only for an absent or unconvertible text: an empty one still holds its NUL, so its size is
// 1.
const wchar_t* orNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// The capacity counts the NUL, so 260 takes at most 259 bytes; a longer text leaves the buffer
// untouched.
bool copyFits(char* out, DWORD capacity, const char* text) {
    const size_t length = std::strlen(text);
    if (!out || length >= capacity) return false;
    std::memcpy(out, text, length + 1);
    return true;
}

}  // namespace

BOOL WINAPI openFileByOpenablePath(OPENFILENAMEA* request) {
    if (!request || !request->lpstrFile) return FALSE;
    // These strings must outlive the dialog call, since the wide request points into them.
    const std::wstring filter = wideText(request->lpstrFilter, true);
    const std::wstring title = wideText(request->lpstrTitle, false);
    const std::wstring defaultExtension = wideText(request->lpstrDefExt, false);
    const std::wstring initialDir = wideText(request->lpstrInitialDir, false);
    wchar_t file[MAX_PATH] = {};
    toWide(request->lpstrFile, file, MAX_PATH);

    OPENFILENAMEW wide = {};
    wide.lStructSize = sizeof wide;
    wide.hwndOwner = request->hwndOwner;
    wide.hInstance = request->hInstance;
    wide.lpstrFilter = orNull(filter);
    wide.nFilterIndex = request->nFilterIndex;
    wide.lpstrFile = file;
    wide.nMaxFile = MAX_PATH;
    wide.lpstrInitialDir = orNull(initialDir);
    wide.lpstrTitle = orNull(title);
    wide.lpstrDefExt = orNull(defaultExtension);
    wide.Flags = request->Flags;
    if (!GetOpenFileNameW(&wide)) return FALSE;

    char path[MAX_PATH];
    if (!openablePath(file, path) || !copyFits(request->lpstrFile, request->nMaxFile, path)) return FALSE;
    if (request->lpstrFileTitle) {
        // In code page 932 a backslash byte can be the second half of a character, so a plain byte
        // search could cut inside a name.
        const ptrdiff_t slash = formats::cp932FindLast(path, std::strlen(path), '\\');
        if (!copyFits(request->lpstrFileTitle, request->nMaxFileTitle, path + slash + 1)) return FALSE;
    }
    return TRUE;
}
