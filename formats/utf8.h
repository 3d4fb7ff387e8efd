// UTF-8 as outside files hold it: whether bytes are UTF-8 at all, and cuts that keep
// whole characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/byte_view.h"

namespace formats {

// The length of the UTF-8 sequence at text[i], or 0 when it is not one (overlong forms,
// surrogates and values past U+10FFFF are not).
size_t utf8SequenceLength(const uint8_t* text, size_t size, size_t i);

// True when text is UTF-8 throughout and holds at least one character beyond ASCII:
// text made of ASCII alone reads the same in every code page here.
bool isUtf8WithNonAscii(ByteView text);

// The longest prefix of text[0, length) of at most capacity bytes that does not end
// inside a sequence.
size_t utf8CutLength(const char* text, size_t length, size_t capacity);

}  // namespace formats
