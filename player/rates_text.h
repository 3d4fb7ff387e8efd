// The sampling-rate and bit-rate text of the now-playing panel, taken from the format
// description the file-information library writes ("44.1_kHz 128_kb/s", "48_kHz VBR"):
// each number is the text between the last space before its unit and the one separator
// byte that stands directly before the unit.
#pragma once

#include <cstddef>

// "44.1kHz / 128kbps" or "48kHz / VBR" into out; false (out untouched) when either
// number is missing.
bool formatRatesText(const char* description, size_t descriptionSize, char (&out)[64]);
