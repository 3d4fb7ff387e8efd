// AIFF and AIFF-C: the COMM chunk (with its 80-bit sampling rate), the SSND chunk, and
// where the NAME, AUTH, ANNO, "(c) " and ID3 chunks lie. AIFF-C is read for the
// uncompressed types NONE, twos, sowt, raw, fl32 and fl64.
#pragma once

#include "formats/byte_source.h"
#include "formats/pcm_stream.h"

namespace formats {

bool probeAiff(ByteView head);
bool readAiff(ByteSource& file, PcmStream& out);

// An 80-bit IEEE 754 extended value, big-endian, as whole units (rounded); 0 when it is
// not a positive number that fits 32 bits.
uint32_t extendedToUint32(ByteView tenBytes);

}  // namespace formats
