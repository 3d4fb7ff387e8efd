/*
 * Validation decodes one sequence at a time and steps on by its length, while cutting looks only
 * at byte patterns and so relies on text that is already valid.
 */
#include "formats/utf8.h"

namespace formats {

size_t utf8SequenceLength(const uint8_t* text, size_t size, size_t i) {
    uint8_t c = text[i];
    size_t length;
    uint32_t value;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) { length = 2; value = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { length = 3; value = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { length = 4; value = c & 0x07; }
    else return 0;
    if (size - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((text[i + k] & 0xC0) != 0x80) return 0;
        value = value << 6 | (text[i + k] & 0x3F);
    }
    // Overlong forms show only in the decoded value: E0 80 80 gives 0, below 0x800. Two-byte ones
    // never get here, as leads C0 and C1 are refused above.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF))) return 0;
    if (value >= 0xD800 && value <= 0xDFFF) return 0;
    return length;
}

bool isUtf8WithNonAscii(ByteView text) {
    bool nonAscii = false;
    for (size_t i = 0; i < text.size();) {
        size_t length = utf8SequenceLength(text.data(), text.size(), i);
        if (length == 0) return false;
        nonAscii |= length > 1;
        i += length;
    }
    return nonAscii;
}

size_t utf8CutLength(const char* text, size_t length, size_t capacity) {
    if (length <= capacity) return length;
    // text[cut] is the first byte left out, readable since capacity < length. For 61 C3 A9 with
    // capacity 2 it is A9, so cut drops to 1.
    size_t cut = capacity;
    // Back over continuation bytes to the start of the sequence that does not fit.
    while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace formats
