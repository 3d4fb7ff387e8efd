// Standard MIDI Files (formats 0, 1 and 2, also wrapped in RIFF RMID): the header and the
// play length, counted from the tracks' ticks through the tempo map, or through the
// frame rate for SMPTE time.
#pragma once

#include <cstdint>

#include "formats/byte_source.h"

namespace formats {

struct SmfInfo {
    uint16_t format = 0;
    uint16_t declaredTracks = 0;
    uint16_t tracksRead = 0;
    uint16_t division = 0;      // as stored: ticks per quarter note, or SMPTE when the top bit is set
    uint32_t tempoChanges = 0;
    uint64_t endTick = 0;       // of the longest track (formats 0 and 1) or all tracks in turn (2)
    double seconds = 0;         // 0 when the division gives no time base
};

bool probeSmf(ByteView head);
// False when the file has no MThd header; a file whose tracks are cut short or broken
// still gives the length of what could be read.
bool readSmf(ByteSource& file, SmfInfo& out);

}  // namespace formats
