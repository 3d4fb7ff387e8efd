// Standard MIDI Files (formats 0, 1 and 2, also wrapped in RIFF RMID): the header and the
// play length, counted from the tracks' ticks through the tempo map, or through the
// frame rate for SMPTE time.
#pragma once

#include <cstdint>
#include <vector>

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

// What a synthesiser plays: the channel messages of every track, and the resets of the
// system-exclusive messages it knows, in the order they sound.
enum class SmfSystemReset : uint8_t { none, generalMidi, roland, yamaha };

struct SmfEvent {
    double seconds = 0;  // from the start, through the tempo map
    uint8_t status = 0;  // a channel message 0x80-0xEF, or 0xF0 for a reset
    uint8_t data1 = 0;   // for 0xF0, the SmfSystemReset
    uint8_t data2 = 0;
};

struct SmfSequence {
    SmfInfo info;        // what readSmf gives, the play length with it
    std::vector<SmfEvent> events;
};

// Files with more events than this play the first ones.
constexpr size_t kMaxSmfEvents = 2u << 20;

// False where readSmf is false, or when the division gives no time base.
bool readSmfSequence(ByteSource& file, SmfSequence& out);

}  // namespace formats
