// FLAC in Ogg (.oga): the mapping's first packet (its STREAMINFO), the comment block
// among the header packets that follow, and the play length from the granule positions,
// which count samples.
#pragma once

#include <cstdint>

#include "formats/byte_source.h"
#include "formats/flac_meta.h"

namespace formats {

// True when head starts an Ogg stream whose first packet is FLAC's mapping header.
bool probeOggFlac(ByteView head);

struct OggFlacInfo {
    FlacStreamInfo streamInfo;
    bool hasComments = false;
    VorbisComments comments;
    uint32_t serial = 0;
    uint64_t samples = 0;  // the play length; 0 when it cannot be told
    double seconds() const;
};

// False when the file does not start an Ogg stream whose first packet is FLAC's.
// Comments are read only when asked for (they can be large).
bool readOggFlac(ByteSource& file, OggFlacInfo& out, bool withComments);

}  // namespace formats
