/*
 * Joins Windows paths in fixed buffers, looking for the final backslash character by character in
 * code page 932.
 */
#include "platform/text_util.h"

#include <cstdio>

bool endsWithSeparator(const char* text) {
    const size_t length = std::strlen(text);
    return length > 0 && formats::cp932FindLast(text, length, '\\') == ptrdiff_t(length - 1);
}

bool joinPath(char* out, size_t capacity, const char* dir, const char* name) {
    const int n = std::snprintf(out, capacity, "%s%s%s", dir, endsWithSeparator(dir) ? "" : "\\", name);
    // snprintf counts without the terminator, so n equal to capacity is already a cut.
    if (n < 0 || size_t(n) >= capacity) {
        if (capacity) out[0] = '\0';
        return false;
    }
    return true;
}
