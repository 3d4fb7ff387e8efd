// RIFF WAVE: the fmt and data chunks (PCM, IEEE float, EXTENSIBLE, and the WAVEFORMATEX
// of ACM formats), plus where the LIST INFO and "id3 " chunks lie.
#pragma once

#include "formats/byte_source.h"
#include "formats/pcm_stream.h"

namespace formats {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatFloat = 3;
constexpr uint16_t kWaveFormatAlaw = 6;
constexpr uint16_t kWaveFormatMulaw = 7;
constexpr uint16_t kWaveFormatMpeg = 0x50;
constexpr uint16_t kWaveFormatMpegLayer3 = 0x55;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// True when the first bytes of a file are a RIFF (or RF64) header of form WAVE.
bool probeWave(ByteView head);
// Fills out from a WAVE file. False when it is no WAVE file or has no usable fmt and
// data chunk (then out is left in an unspecified state).
// The fact count is kept only when the data could hold that many frames.
bool readWave(ByteSource& file, PcmStream& out);
// MPEG audio frames in the data chunk: read as an MPEG stream, not by blocks.
bool isMpegWave(const PcmStream& stream);

}  // namespace formats
