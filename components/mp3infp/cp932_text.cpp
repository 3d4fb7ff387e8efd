#include "components/mp3infp/cp932_text.h"

#include <windows.h>

#include "formats/cp932.h"

namespace mp3infp {
namespace {

constexpr UINT kCp932 = 932;

bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::wstring decode(UINT codePage, std::string_view text, bool& valid) {
    valid = true;
    if (text.empty()) return {};
    int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), int(text.size()),
                                nullptr, 0);
    if (n <= 0) {
        valid = false;
        return {};
    }
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(),
                        n);
    return wide;
}

// Without best-fit mapping ("\xE9" would become "e"), and with a surrogate pair counted
// as the one character it is.
std::string encodeCp932(std::wstring wide) {
    std::wstring units;
    units.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        wchar_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            bool pair = c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
                        wide[i + 1] <= 0xDFFF;
            if (pair) ++i;
            c = L'?';
        }
        units += c;
    }
    if (units.empty()) return {};
    int n = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, units.data(), int(units.size()),
                                nullptr, 0, "?", nullptr);
    if (n <= 0) return {};
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, units.data(), int(units.size()), out.data(),
                        n, "?", nullptr);
    return out;
}

std::string cp932FromLatin1(std::string_view text) {
    std::wstring wide;
    for (unsigned char c : text) wide += wchar_t(c);
    return encodeCp932(wide);
}

}  // namespace

bool readsAsCp932(std::string_view text) {
    bool valid;
    std::wstring wide = decode(kCp932, text, valid);
    if (!valid) return false;

    bool controlRangeLead = false, latin1Word = false;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool lead = formats::isCp932LeadByte(c) && i + 1 < text.size();
        if (lead && c <= 0x9F) controlRangeLead = true;
        if (c >= 0xC0) {
            bool letterBefore = i > 0 && isAsciiLetter(static_cast<unsigned char>(text[i - 1]));
            bool letterAfter = !lead && i + 1 < text.size() &&
                               isAsciiLetter(static_cast<unsigned char>(text[i + 1]));
            if (letterBefore || letterAfter) latin1Word = true;
        }
        i += lead ? 2 : 1;
    }
    if (controlRangeLead) return true;
    for (wchar_t c : wide)
        if (c >= 0xE000 && c <= 0xF8FF) return false;
    return !latin1Word;
}

std::string cp932FromUtf16le(std::string_view bytes) {
    std::wstring wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned low = static_cast<unsigned char>(bytes[i]), high = static_cast<unsigned char>(bytes[i + 1]);
        wide += wchar_t(low | high << 8);
    }
    return encodeCp932(wide);
}

std::string cp932FromUtf8(std::string_view text) {
    bool valid;
    std::wstring wide = decode(CP_UTF8, text, valid);
    return valid ? encodeCp932(wide) : cp932FromEightBit(text);
}

std::string cp932FromEightBit(std::string_view text) {
    return readsAsCp932(text) ? std::string(text) : cp932FromLatin1(text);
}

}  // namespace mp3infp
