/*
 * Reads and writes settings as tagged values, led by the caller's table of fields. Reading
 * searches the text from its start for each field, so the order in the file does not matter and
 * the first occurrence of a tag counts. Writing puts the pairs out in table order through a writer
 * that tracks the room left. Each field pointer is cast by its kind alone, so the kind in the
 * table must match the variable behind it.
 */
#include "formats/settings_text.h"

#include <cstdio>
#include <cstring>

#include "formats/cp932.h"

namespace formats {

namespace {

// "#書き換えたら春は来ません#" in code page 932.
constexpr char headerLine[] =
    "\x23\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xBD\x82\xE7\x8F\x74\x82\xCD\x97\x88\x82"
    "\xDC\x82\xB9\x82\xF1\x23";

ptrdiff_t findBytes(ByteView text, size_t from, const char* needle, size_t length) {
    for (size_t i = from; text.has(i, length); ++i) {
        if (text.startsWith(i, needle, length)) return ptrdiff_t(i);
    }
    return -1;
}

bool isSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool findSettingValue(ByteView text, const char* tag, ByteView& value) {
    // Six bytes without a NUL, so sizeof is the exact length to search for. Only the first two
    // characters of tag are used.
    const char line[6] = {'[', tag[0], tag[1], ']', '\r', '\n'};
    ptrdiff_t at = findBytes(text, 0, line, sizeof line);
    if (at < 0) return false;
    size_t start = size_t(at) + sizeof line;
    ptrdiff_t end = findBytes(text, start, ";", 1);
    // A value without its closing ";" counts as absent, so a pair cut off at the end of the text
    // leaves its field as it was.
    if (end < 0) return false;
    value = text.sub(start, size_t(end) - start);
    return true;
}

int32_t parseSettingInteger(ByteView value) {
    size_t i = 0;
    while (i < value.size() && isSpace(value.data()[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value.data()[i] == '-' || value.data()[i] == '+')) {
        negative = value.data()[i] == '-';
        ++i;
    }
    // Unsigned, so that too many digits wrap instead of overflowing a signed number. "4294967295"
    // comes back as -1, which a Color field turns into 0xFFFFFFFF again; "-5" is 0 - 5 =
    // 4294967291, returned as -5.
    uint32_t n = 0;
    for (; i < value.size() && value.data()[i] >= '0' && value.data()[i] <= '9'; ++i) {
        n = n * 10 + uint32_t(value.data()[i] - '0');
    }
    return int32_t(negative ? 0u - n : n);
}

void applySettingsText(ByteView text, const SettingField* fields, size_t count) {
    const void* nul = std::memchr(text.data(), 0, text.size());
    if (nul) text = text.sub(0, size_t(static_cast<const uint8_t*>(nul) - text.data()));
    for (size_t i = 0; i < count; ++i) {
        const SettingField& f = fields[i];
        ByteView value;
        if (!findSettingValue(text, f.tag, value)) continue;
        if (f.kind == SettingKind::Text) {
            cp932CopyCut(static_cast<char*>(f.field), f.capacity,
                         reinterpret_cast<const char*>(value.data()), value.size());
            continue;
        }
        int32_t n = parseSettingInteger(value);
        switch (f.kind) {
        // The narrower kinds keep the low bits and are not clamped: "300" in a UInt8 field becomes
        // 44, "-1" becomes 255.
        case SettingKind::Int8: *static_cast<int8_t*>(f.field) = int8_t(n); break;
        case SettingKind::UInt8: *static_cast<uint8_t*>(f.field) = uint8_t(n); break;
        case SettingKind::UInt16: *static_cast<uint16_t*>(f.field) = uint16_t(n); break;
        case SettingKind::Int32: *static_cast<int32_t*>(f.field) = n; break;
        case SettingKind::Color: *static_cast<uint32_t*>(f.field) = uint32_t(n); break;
        case SettingKind::Text: break;
        }
    }
}

namespace {

// The value's text for a numeric field.
int formatNumber(const SettingField& f, char (&out)[16]) {
    switch (f.kind) {
    case SettingKind::Int8: return std::snprintf(out, sizeof out, "%d", *static_cast<const int8_t*>(f.field));
    case SettingKind::UInt8: return std::snprintf(out, sizeof out, "%u", *static_cast<const uint8_t*>(f.field));
    case SettingKind::UInt16: return std::snprintf(out, sizeof out, "%u", *static_cast<const uint16_t*>(f.field));
    case SettingKind::Int32: return std::snprintf(out, sizeof out, "%ld", long(*static_cast<const int32_t*>(f.field)));
    case SettingKind::Color: return std::snprintf(out, sizeof out, "%lu", (unsigned long)*static_cast<const uint32_t*>(f.field));
    case SettingKind::Text: break;
    }
    return 0;
}

// Appends bytes when they fit; a pair that does not fit is left out whole.
struct TextWriter {
    char* out;
    size_t capacity;
    size_t used = 0;
    bool append(const char* bytes, size_t length) {
        // used never exceeds capacity, so the subtraction cannot wrap; used + length could.
        if (length > capacity - used) return false;
        std::memcpy(out + used, bytes, length);
        used += length;
        return true;
    }
};

}  // namespace

namespace {

void appendPairs(TextWriter& w, const SettingField* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const SettingField& f = fields[i];
        const char tagLine[6] = {'[', f.tag[0], f.tag[1], ']', '\r', '\n'};
        // The longest number, -2147483648, needs 11 characters and a NUL.
        char number[16];
        const char* value = number;
        size_t length;
        if (f.kind == SettingKind::Text) {
            value = static_cast<const char*>(f.field);
            // Stops at capacity, so a buffer filled without a NUL is not read past its end.
            length = strnlen(value, f.capacity);
        } else {
            length = size_t(formatNumber(f, number));
        }
        // The whole pair is measured before any of it is written, so the three appends below
        // cannot fail halfway. A value of "5" needs 6 + 1 + 3 = 10 bytes. The break also drops
        // later pairs that would have fitted.
        if (sizeof tagLine + length + 3 > w.capacity - w.used) break;
        w.append(tagLine, sizeof tagLine);
        w.append(value, length);
        w.append(";\r\n", 3);
    }
}

}  // namespace

size_t formatSettingsText(const SettingField* fields, size_t count, char* out, size_t capacity) {
    if (capacity > settingsWriteLimit) capacity = settingsWriteLimit;
    TextWriter w{out, capacity};
    // The header's 26 bytes and the 4 of the line ends must fit: a capacity below 30 gives 0, even
    // if the header itself was already copied.
    if (!w.append(headerLine, sizeof headerLine - 1) || !w.append("\r\n\r\n", 4)) return 0;
    appendPairs(w, fields, count);
    return w.used;
}

size_t formatLaterSettings(const SettingField* fields, size_t count, char* out, size_t capacity) {
    if (capacity > settingsLaterRoom) capacity = settingsLaterRoom;
    TextWriter w{out, capacity};
    // No header here, as these pairs follow a text that has one. The result is 0 when the first
    // pair does not fit.
    appendPairs(w, fields, count);
    return w.used;
}

}  // namespace formats
