/*
 * Takes two numbers out of a free-form format description and joins them into one display text.
 * Each is found by searching for its unit and walking back to the space before it. Nothing is
 * written to the caller's buffer until both are present.
 */
#include "player/rates_text.h"

#include <cstdio>
#include <cstring>

#include "formats/cp932.h"
#include "player/tag_record.h"

namespace {

// The first occurrence of word that starts on a character boundary, or -1.
ptrdiff_t findWord(const char* text, size_t length, const char* word) {
    const size_t n = std::strlen(word);
    for (size_t i = 0; i + n <= length;) {
        if (std::memcmp(text + i, word, n) == 0) return ptrdiff_t(i);
        // The second byte of a double-byte character can equal a letter such as k or V, so such
        // characters are stepped over whole. A lead byte at the very end counts as one.
        i += formats::isCp932LeadByte(uint8_t(text[i])) && i + 1 < length ? 2 : 1;
    }
    return -1;
}

void numberBefore(const char* text, size_t length, const char* unit, char (&out)[64]) {
    out[0] = '\0';
    const ptrdiff_t at = findWord(text, length, unit);
    if (at < 0) return;
    if (at > 0 && text[at - 1] == ' ') {
        formats::cp932CopyCut(out, sizeof out, text + at, length - size_t(at));
        return;
    }
    // A space is never the second byte of a double-byte character.
    ptrdiff_t start = at;
    while (start > 0 && text[start - 1] != ' ') --start;
    // In "44.1_kHz 128_kb/s" the unit kb/s is at 13 and start is 9, so 13 - 1 - 9 = 3 bytes are
    // copied: "128". With nothing before the separator, out stays empty.
    if (at - 1 > start) formats::cp932CopyCut(out, sizeof out, text + start, size_t(at - 1 - start));
}

}  // namespace

bool formatRatesText(const char* description, size_t descriptionSize, char (&out)[64]) {
    const size_t length = strnlen(description, descriptionSize);
    char sampling[64], bitRate[64];
    numberBefore(description, length, "kHz", sampling);
    const bool variable = findWord(description, length, "VBR") >= 0;
    if (variable) {
        std::strcpy(bitRate, "VBR");
    } else {
        numberBefore(description, length, "kb/s", bitRate);
    }
    if (isBlankText(sampling) || isBlankText(bitRate)) return false;
    char text[160];
    std::snprintf(text, sizeof text, variable ? "%skHz / %s" : "%skHz / %skbps", sampling, bitRate);
    formats::cp932CopyCut(out, sizeof out, text, std::strlen(text));
    return true;
}
