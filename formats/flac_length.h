// The play length of a FLAC stream that can be believed: the stream information's count
// when the stream's bytes could hold that many samples, and otherwise (a streamed encoder
// wrote 0, or the block was damaged) the end of the last frame, read from its header.
#pragma once

#include <cstdint>

#include "formats/byte_source.h"
#include "formats/flac_meta.h"

namespace formats {

// The most samples (per channel) that bytes of frames can hold: every frame is at least a
// header, one constant subframe per channel and its check, and holds at most the largest
// block the stream information allows.
uint64_t flacSamplesHeld(const FlacStreamInfo& streamInfo, uint64_t frameBytes);

// The samples up to the end of the last frame found near the end of the file, confirmed
// by the frame before it; 0 when no such pair of frames is found.
uint64_t measureFlacSamples(ByteSource& file, const FlacInfo& info);

// The stream's length in samples per channel; 0 when it cannot be told.
uint64_t flacPlaySamples(ByteSource& file, const FlacInfo& info);

}  // namespace formats
