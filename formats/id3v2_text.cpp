/*
 * Splits a text frame's content into values at their terminators and joins them again with
 * slashes. The encoding byte picks an 8-bit or a UTF-16 reader, and both hand each finished value
 * to the same joining step. The result is built aside and moved out at the end, so a refused frame
 * leaves the caller's text as it was.
 */
#include "formats/id3v2_text.h"

namespace formats {
namespace {

void appendValue(Id3v2Text& text, const std::string& value, const std::string& separator) {
    // Skipping empty values keeps a closing terminator from leaving a stray slash.
    if (value.empty()) return;
    if (!text.bytes.empty()) text.bytes += separator;
    text.bytes += value;
}

void readEightBit(ByteView values, Id3v2Text& out) {
    std::string value;
    for (size_t i = 0; i < values.size(); ++i) {
        char c = char(values.data()[i]);
        if (c == '\0') {
            appendValue(out, value, "/");
            value.clear();
        } else {
            value += c;
        }
    }
    appendValue(out, value, "/");
}

// Each value may carry its own byte-order mark; one without continues in the order of
// the value before it.
void readUtf16(ByteView values, bool bigEndian, Id3v2Text& out) {
    // The explicit length keeps the NUL, the high byte of a little-endian slash.
    const std::string separator("/\0", 2);
    std::string value;
    bool atValueStart = true;
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
        uint16_t unit = 0;
        if (bigEndian) values.u16be(i, unit);
        else values.u16le(i, unit);
        if (atValueStart && (unit == 0xFEFF || unit == 0xFFFE)) {
            // 0xFFFE is a mark read in the wrong order: bytes FF FE read as big-endian give it,
            // and the order flips from here on.
            if (unit == 0xFFFE) bigEndian = !bigEndian;
            atValueStart = false;
            continue;
        }
        atValueStart = false;
        if (unit == 0) {
            appendValue(out, value, separator);
            value.clear();
            atValueStart = true;
            continue;
        }
        value += char(unit & 0xFF);
        value += char(unit >> 8);
    }
    appendValue(out, value, separator);
}

}  // namespace

bool readId3v2Text(ByteView frameData, Id3v2Text& out) {
    uint8_t encoding;
    if (!frameData.u8(0, encoding) || encoding > 3) return false;
    ByteView values = frameData.sub(1);
    Id3v2Text text;
    switch (encoding) {
    case 0: text.encoding = Id3v2TextEncoding::Latin1; readEightBit(values, text); break;
    case 1: text.encoding = Id3v2TextEncoding::Utf16le; readUtf16(values, false, text); break;
    case 2: text.encoding = Id3v2TextEncoding::Utf16le; readUtf16(values, true, text); break;
    default: text.encoding = Id3v2TextEncoding::Utf8; readEightBit(values, text); break;
    }
    out = std::move(text);
    return true;
}

}  // namespace formats
