/*
 * Implements the declared Windows text calls on top of iconv. Both conversion calls go through
 * convert, which takes a cached descriptor from converter. Decoding is all or nothing, while
 * encoding goes one character at a time so that a failure costs only that character.
 */
#include "windows.h"

#include <iconv.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

// Every code page other than UTF-8 is treated as CP932.
const char* charsetOf(UINT codePage) { return codePage == CP_UTF8 ? "UTF-8" : "CP932"; }

// One converter per direction, kept for the whole run (never destroyed, so the leak
// check sees them held): opening one per character would be most of a run.
iconv_t converter(const char* to, const char* from) {
    // A failed open stays in the map as -1, so later calls for that pair fail at once.
    static auto* open = new std::map<std::pair<std::string, std::string>, iconv_t>;
    auto [at, added] = open->try_emplace({to, from}, iconv_t(-1));
    if (added) at->second = iconv_open(to, from);
    return at->second;
}

// Converts all of in, or fails; out gets what came of it.
bool convert(const char* to, const char* from, const char* in, size_t length, std::string& out) {
    iconv_t cd = converter(to, from);
    if (cd == iconv_t(-1)) return false;
    // Resets the shared descriptor, so that state left by an earlier, perhaps failed, conversion
    // cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // One input byte can become a whole wchar_t, four bytes on Linux, hence the factor.
    out.assign(length * 4 + 16, '\0');
    char* src = const_cast<char*>(in);
    char* dst = out.data();
    size_t srcLeft = length, dstLeft = out.size();
    bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1) && srcLeft == 0;
    out.resize(out.size() - dstLeft);
    return ok;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, const char* text, int length, wchar_t* out,
                        int capacity) {
    std::string wide;
    if (length <= 0 || !convert("WCHAR_T", charsetOf(codePage), text, size_t(length), wide)) return 0;
    // iconv counts bytes but callers expect characters. Without an output buffer or capacity the
    // needed count is returned; too small a buffer gives 0.
    int count = int(wide.size() / sizeof(wchar_t));
    if (!out || capacity == 0) return count;
    if (capacity < count) return 0;
    std::memcpy(out, wide.data(), wide.size());
    return count;
}

int WideCharToMultiByte(UINT codePage, DWORD, const wchar_t* text, int length, char* out,
                        int capacity, const char* defaultChar, BOOL* usedDefault) {
    std::string bytes, one;
    for (int i = 0; i < length; ++i) {
        if (convert(charsetOf(codePage), "WCHAR_T", reinterpret_cast<const char*>(text + i),
                    sizeof(wchar_t), one)) {
            bytes += one;
        } else {
            bytes += defaultChar ? defaultChar : "?";
            if (usedDefault) *usedDefault = TRUE;
        }
    }
    if (!out || capacity == 0) return int(bytes.size());
    if (capacity < int(bytes.size())) return 0;
    std::memcpy(out, bytes.data(), bytes.size());
    return int(bytes.size());
}

int NormalizeString(NORM_FORM, const wchar_t* text, int length, wchar_t* out, int capacity) {
    if (length > capacity) return 0;
    std::memcpy(out, text, sizeof(wchar_t) * size_t(length));
    return length;
}
