// The settings file's text: tag lines such as "[WS]" followed by a value that ends at
// the next ";". The caller describes its record as a table of fields; this code finds,
// parses and writes the values, so it can be tested and fuzzed away from Windows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/byte_view.h"

namespace formats {

enum class SettingKind : uint8_t {
    Text,    // char buffer of `capacity` bytes, NUL-terminated
    Int8,    // int8_t, written signed
    UInt8,   // uint8_t, written 0-255
    UInt16,  // uint16_t, written 0-65535
    Int32,   // int32_t, written signed
    Color,   // uint32_t colour value 0x00BBGGRR, written unsigned
};

struct SettingField {
    char tag[3];
    SettingKind kind;
    void* field;
    size_t capacity;  // Text only
};

// How much of the file is ever looked at.
constexpr size_t settingsReadLimit = 1040;
// The written text never exceeds this: formatting stops at the first pair that does not fit.
constexpr size_t settingsWriteLimit = 1024;

// Room for the tags that came after the forty: they are written after the forty's text,
// whatever its length, and read from all that was read, while the forty keep to their
// limits. A program that knows only the forty reads its own as before.
constexpr size_t settingsLaterRoom = 256;

// The value after the first "[XX]" CR LF tag line, up to the next ";".
bool findSettingValue(ByteView text, const char* tag, ByteView& value);

// Leading white space, an optional sign, then digits up to the first non-digit;
// no digits gives 0. Wraps like the 32-bit field it is narrowed into.
int32_t parseSettingInteger(ByteView value);

// Applies every value found in text to its field; absent tags keep the field as it is.
// text is cut at its first NUL.
void applySettingsText(ByteView text, const SettingField* fields, size_t count);

// Writes the header line, an empty line and a tag line and value line per field, all
// ending in CR LF, into out. Returns the bytes written (no NUL is added).
size_t formatSettingsText(const SettingField* fields, size_t count, char* out, size_t capacity);

// The tag and value lines of later tags, to follow that text; at most capacity bytes
// (and settingsLaterRoom), a pair that does not fit left out.
size_t formatLaterSettings(const SettingField* fields, size_t count, char* out, size_t capacity);

}  // namespace formats
