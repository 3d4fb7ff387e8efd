// The format description of the file-information record: the sampling rate in kHz and
// the bit rate in kb/s (or "VBR"), each number followed by one separator byte and its
// unit. Readers of the text drop exactly the byte before the unit, so the separator is
// part of the contract; it is not a space, which would end the number for them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sinku {

constexpr char kUnitSeparator = '_';

// "44.1_kHz 128_kb/s", or "48_kHz VBR" when vbr. bitsPerSecond is rounded to whole kb/s.
// Writes at most capacity bytes including the NUL.
void formatRatesText(uint32_t sampleRate, uint64_t bitsPerSecond, bool vbr, char* out,
                     size_t capacity);

// The rate in kHz without trailing zeros: 44100 "44.1", 48000 "48", 11025 "11.025".
void formatKilohertz(uint32_t sampleRate, char* out, size_t capacity);

}  // namespace sinku
