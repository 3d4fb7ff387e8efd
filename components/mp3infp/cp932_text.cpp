#include "components/mp3infp/cp932_text.h"

#include <windows.h>

#include "formats/cp932.h"

namespace mp3infp {
namespace {

constexpr UINT kCp932 = 932;

bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The first call sizes the buffer, the second fills it. The strict flag makes one malformed
// sequence fail the whole text, which is how callers rule out a character set. Empty text is
// settled first, since the API fails on a length of 0 and that would count as invalid.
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

bool isSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Marks that sit on the letter before them; a plain text drops them.
bool isCombiningMark(wchar_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

// Without best-fit mapping: it turns the yen sign into a backslash, which would change
// what a name made from a tag means.
bool cp932Holds(wchar_t c) {
    if (c < 0x80) return true;
    char out[2];
    BOOL usedDefault = FALSE;
    // The count alone proves nothing: a character the code page lacks still yields a byte, the
    // default character, and only usedDefault tells.
    int n = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, &c, 1, out, sizeof out, nullptr,
                                &usedDefault);
    return n > 0 && !usedDefault;
}

// Letters that are no letter with marks, so decomposing them finds nothing plainer
// (ß, Œ, Ø).
const wchar_t* lettersOfTheirOwn(wchar_t c) {
    switch (c) {
    case 0x00C6: return L"AE";
    case 0x00E6: return L"ae";
    case 0x00D0: case 0x0110: return L"D";
    case 0x00F0: case 0x0111: return L"d";
    case 0x00D8: return L"O";
    case 0x00F8: return L"o";
    case 0x00DE: return L"TH";
    case 0x00FE: return L"th";
    case 0x00DF: return L"ss";
    case 0x0126: return L"H";
    case 0x0127: return L"h";
    case 0x0131: return L"i";
    case 0x0132: return L"IJ";
    case 0x0133: return L"ij";
    case 0x013F: case 0x0141: return L"L";
    case 0x0140: case 0x0142: return L"l";
    case 0x014A: return L"N";
    case 0x014B: return L"n";
    case 0x0152: return L"OE";
    case 0x0153: return L"oe";
    case 0x0166: return L"T";
    case 0x0167: return L"t";
    case 0x017F: return L"s";
    case 0x0192: return L"f";
    default: return nullptr;
    }
}

// Characters that Unicode and code page 932 place differently: Japanese texts encoded
// from JIS carry the first, code page 932 holds the second for the same letter. The en
// dash, which code page 932 lacks, takes the full-width minus that ranges use.
wchar_t cp932Counterpart(wchar_t c) {
    switch (c) {
    case 0x2014: return 0x2015;  // em dash: horizontal bar
    case 0x2013: return 0xFF0D;  // en dash: full-width hyphen-minus
    case 0x2212: return 0xFF0D;  // minus sign
    case 0x301C: return 0xFF5E;  // wave dash: full-width tilde
    case 0x2016: return 0x2225;  // double vertical line: parallel to
    case 0x00A2: return 0xFFE0;  // cent sign
    case 0x00A3: return 0xFFE1;  // pound sign
    case 0x00AC: return 0xFFE2;  // not sign
    case 0x00A6: return 0xFFE4;  // broken bar
    default: return 0;
    }
}

// The closest form code page 932 holds of a character it does not: its counterpart
// there, the letter without its marks (e for é, A for Å), or the character itself when
// there is none.
std::wstring plainForm(wchar_t c) {
    if (isCombiningMark(c)) return {};
    if (wchar_t counterpart = cp932Counterpart(c)) return std::wstring(1, counterpart);
    if (const wchar_t* letters = lettersOfTheirOwn(c)) return letters;
    wchar_t parts[8];
    int n = NormalizeString(NormalizationD, &c, 1, parts, 8);
    if (n <= 1) return std::wstring(1, c);
    std::wstring plain;
    for (int i = 0; i < n; ++i) {
        if (isCombiningMark(parts[i])) continue;
        if (cp932Holds(parts[i])) {
            plain += parts[i];
        } else if (const wchar_t* letters = lettersOfTheirOwn(parts[i])) {
            plain += letters;
        } else {
            return std::wstring(1, c);
        }
    }
    return plain.empty() ? std::wstring(1, c) : plain;
}

// A surrogate pair counts as the one character it is.
std::string encodeCp932(std::wstring wide) {
    std::wstring units;
    units.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        wchar_t c = wide[i];
        // Tested before cp932Holds, which sees one unit at a time and would count a pair twice.
        // U+1F600 (D83D DE00) gives one "?", and so does an unpaired half.
        if (isSurrogate(c)) {
            bool pair = c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
                        wide[i + 1] <= 0xDFFF;
            if (pair) ++i;
            units += L'?';
        } else if (cp932Holds(c)) {
            units += c;
        } else {
            units += plainForm(c);
        }
    }
    // Also reached by a text of nothing but combining marks.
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
    // ISO-8859-1 bytes equal the first 256 code points, so 0xE9 is U+00E9. The unsigned type
    // prevents sign extension to 0xFFE9.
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
        // A lead byte takes the next byte with it, so a trail byte is not judged as a character of
        // its own.
        bool lead = formats::isCp932LeadByte(c) && i + 1 < text.size();
        if (lead && c <= 0x9F) controlRangeLead = true;
        if (c >= 0xC0) {
            bool letterBefore = i > 0 && isAsciiLetter(static_cast<unsigned char>(text[i - 1]));
            // After a lead byte the next byte is its trail, and an ASCII letter there proves
            // nothing; only a single byte such as 0xC9 in "\xC9ric" is tested against what
            // follows.
            bool letterAfter = !lead && i + 1 < text.size() &&
                               isAsciiLetter(static_cast<unsigned char>(text[i + 1]));
            if (letterBefore || letterAfter) latin1Word = true;
        }
        i += lead ? 2 : 1;
    }
    // Must come before the two ISO-8859-1 signs, because it overrides both of them.
    if (controlRangeLead) return true;
    for (wchar_t c : wide)
        if (c >= 0xE000 && c <= 0xF8FF) return false;
    return !latin1Word;
}

std::string cp932FromUtf16le(std::string_view bytes) {
    std::wstring wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned low = static_cast<unsigned char>(bytes[i]), high = static_cast<unsigned char>(bytes[i + 1]);
        // Low byte first: 42 30 gives U+3042. An odd last byte is dropped by the loop condition.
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
