/*
 * Walks CP932 text from its first byte, because a byte's role as a character or second half shows
 * only from those before it.
 */
#include "formats/cp932.h"

#include <cstring>

namespace formats {

size_t cp932CutLength(const char* text, size_t length, size_t capacity) {
    if (length <= capacity) return length;
    size_t i = 0;
    while (i < capacity) {
        size_t step = isCp932LeadByte(uint8_t(text[i])) && i + 1 < length ? 2 : 1;
        // For 41 83 5C, capacity 2 gives 1, since the pair would end at 3.
        if (i + step > capacity) break;
        i += step;
    }
    return i;
}

size_t cp932CopyCut(char* out, size_t capacity, const char* text, size_t length) {
    if (capacity == 0) return 0;
    size_t n = cp932CutLength(text, length, capacity - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    return n;
}

ptrdiff_t cp932FindLast(const char* text, size_t length, char ch) {
    ptrdiff_t found = -1;
    for (size_t i = 0; i < length;) {
        if (text[i] == ch) found = ptrdiff_t(i);
        // A lead byte ending the text counts as one byte.
        i += isCp932LeadByte(uint8_t(text[i])) && i + 1 < length ? 2 : 1;
    }
    return found;
}

}  // namespace formats
