#include "platform/system_names.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "formats/cp932.h"
#include "platform/text_util.h"

namespace {

// Room for any name or path the wide calls give here, in UTF-16 units; its code page
// text takes up to two bytes for each.
constexpr int kWideLimit = 2 * MAX_PATH;

const wchar_t* findDataShortName(const WIN32_FIND_DATAW& found) { return found.cAlternateFileName; }

// The short name of the path's last component, which the system gives for the whole.
bool lastShortName(const std::wstring& path, std::wstring& out) {
    wchar_t shortPath[MAX_PATH];
    const DWORD n = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    const wchar_t* last = std::wcsrchr(shortPath, L'\\');
    out = last ? last + 1 : shortPath;
    return true;
}

}  // namespace

const wchar_t* (*shortNameOf)(const WIN32_FIND_DATAW& found) = findDataShortName;

bool toCodePage(const wchar_t* wide, char* out, size_t capacity) {
    if (capacity == 0) return false;
    out[0] = '\0';
    char text[2 * kWideLimit];
    // The default conversion maps a letter the code page lacks to its closest one
    // (é to e) and anything else to the default character.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    if (n <= 0) return false;
    const size_t length = size_t(n - 1);
    const size_t copied = formats::cp932CopyCut(out, capacity, text, length);
    wchar_t back[kWideLimit];
    return copied == length && MultiByteToWideChar(CP_ACP, 0, text, -1, back, kWideLimit) > 0 &&
           std::wcscmp(back, wide) == 0;
}

bool utf8ToWide(const char* text, size_t length, std::wstring& out) {
    out.clear();
    if (length == 0) return true;
    if (length > INT32_MAX) return false;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, int(length), nullptr, 0);
    if (n <= 0) return false;
    out.resize(size_t(n));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, int(length), out.data(), n) == n;
}

std::string wideToUtf8(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
    out.resize(size_t(n - 1));
    return out;
}

void closestTextOfUtf8(const char* text, size_t length, char* out, size_t capacity) {
    std::wstring wide;
    // Bytes that are not UTF-8 become the replacement character, as the system shows them.
    if (!utf8ToWide(text, length, wide) && length <= INT32_MAX) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, text, int(length), nullptr, 0);
        wide.assign(size_t(n > 0 ? n : 0), L'\0');
        if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text, int(length), wide.data(), n);
    }
    // More than the conversion's room would give nothing at all.
    if (wide.size() >= size_t(kWideLimit)) wide.resize(size_t(kWideLimit) - 1);
    toCodePage(wide.c_str(), out, capacity);
}

bool toWide(const char* text, wchar_t* out, size_t capacity) {
    const int n = capacity ? MultiByteToWideChar(CP_ACP, 0, text, -1, out, int(capacity)) : 0;
    if (n <= 0 && capacity) out[0] = L'\0';
    return n > 0;
}

void namesOf(const WIN32_FIND_DATAW& found, ItemNames& out) {
    out.openable = toCodePage(found.cFileName, out.shown, sizeof out.shown);
    if (out.openable) {
        std::memcpy(out.name, out.shown, sizeof out.name);
        return;
    }
    const wchar_t* shortName = shortNameOf(found);
    out.openable = shortName && shortName[0] && toCodePage(shortName, out.name, sizeof out.name);
    if (!out.openable) std::memcpy(out.name, out.shown, sizeof out.name);
}

bool findItem(const char* path, FoundItem& out) {
    wchar_t widePath[MAX_PATH];
    WIN32_FIND_DATAW found;
    if (!path || !toWide(path, widePath, MAX_PATH)) return false;
    HANDLE search = FindFirstFileW(widePath, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    foundItemOf(found, out);
    return true;
}

void foundItemOf(const WIN32_FIND_DATAW& found, FoundItem& out) {
    out.attributes = found.dwFileAttributes;
    out.size = uint64_t(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    out.writeTime = uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32 | found.ftLastWriteTime.dwLowDateTime;
    const bool exact = toCodePage(found.cFileName, out.shown, sizeof out.shown);
    copyText(out.longName, exact ? out.shown : "");
    const wchar_t* shortName = shortNameOf(found);
    if (!shortName || !toCodePage(shortName, out.shortName, sizeof out.shortName)) out.shortName[0] = '\0';
}

// Only the components the code page cannot hold go short: the rest of the path stays
// as the user knows it, and as another machine may have it too.
bool openablePath(const wchar_t* path, char (&out)[260]) {
    if (toCodePage(path, out, sizeof out)) return true;
    std::wstring openable;
    for (const wchar_t* start = path;;) {
        const wchar_t* end = start + std::wcscspn(start, L"\\/");
        std::wstring component(start, end);
        char text[MAX_PATH];
        if (!toCodePage(component.c_str(), text, sizeof text) && !lastShortName(std::wstring(path, end), component)) {
            break;
        }
        openable += component;
        if (*end == L'\0') {
            if (toCodePage(openable.c_str(), out, sizeof out)) return true;
            break;
        }
        openable += *end;
        start = end + 1;
    }
    out[0] = '\0';
    return false;
}

bool fullOpenablePath(const char* path, char (&out)[260]) {
    wchar_t widePath[MAX_PATH], full[MAX_PATH], longPath[MAX_PATH];
    out[0] = '\0';
    if (!path || !toWide(path, widePath, MAX_PATH)) return false;
    const DWORD n = GetFullPathNameW(widePath, MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) return false;
    const DWORD m = GetLongPathNameW(full, longPath, MAX_PATH);
    return m > 0 && m < MAX_PATH && openablePath(longPath, out);
}

void shownPath(const char* path, char (&out)[260]) {
    wchar_t widePath[MAX_PATH], longPath[MAX_PATH];
    const DWORD n = toWide(path, widePath, MAX_PATH) ? GetLongPathNameW(widePath, longPath, MAX_PATH) : 0;
    if (n == 0 || n >= MAX_PATH) {
        copyText(out, path);
        return;
    }
    toCodePage(longPath, out, sizeof out);
}

bool sameFileName(const char* a, size_t aLength, const char* b, size_t bLength) {
    wchar_t wideA[MAX_PATH], wideB[MAX_PATH];
    const int nA = MultiByteToWideChar(CP_ACP, 0, a, int(aLength), wideA, MAX_PATH);
    const int nB = MultiByteToWideChar(CP_ACP, 0, b, int(bLength), wideB, MAX_PATH);
    return nA > 0 && nB > 0 && CompareStringOrdinal(wideA, nA, wideB, nB, TRUE) == CSTR_EQUAL;
}
