// Code page 932 texts in fixed buffers: copies that cut on a character boundary, and
// paths joined without doubling a drive root's backslash.
#pragma once

#include <cstddef>
#include <cstring>

#include "formats/cp932.h"

template <size_t N>
void copyText(char (&out)[N], const char* text) {
    formats::cp932CopyCut(out, N, text ? text : "", text ? std::strlen(text) : 0);
}

// True when the last character is a backslash of its own (not the second byte of 表).
bool endsWithSeparator(const char* text);

// dir, a backslash unless dir already ends with one, and name. False, with out empty,
// when the result does not fit in capacity bytes: a cut path would name another file.
bool joinPath(char* out, size_t capacity, const char* dir, const char* name);
