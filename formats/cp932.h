// Code page 932 (Shift-JIS as Windows has it) rules that every scan of a path or a
// name must follow: a double-byte character's second byte can be 0x5C, the backslash
// (表, ソ, 能), so scans step over whole characters, and cuts never split one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

inline bool isCp932LeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The longest prefix of text[0, length) of at most capacity bytes that ends on a
// character boundary.
size_t cp932CutLength(const char* text, size_t length, size_t capacity);

// Copies text into out (capacity bytes including the NUL), cut on a character
// boundary. Returns the number of bytes copied, without the NUL.
size_t cp932CopyCut(char* out, size_t capacity, const char* text, size_t length);

// The position of the last byte equal to ch that is a character of its own (not the
// second byte of a double-byte character), or -1 when there is none.
ptrdiff_t cp932FindLast(const char* text, size_t length, char ch);

}  // namespace formats
