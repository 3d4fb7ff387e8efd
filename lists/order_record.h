// One slot of the play-order array: a copy of a playing list's row, so that the next
// song can be started without reading the list view.
#pragma once

#include <cstdint>

#include "player/track_range.h"

struct OrderRecord {
    // Row of the song in the playing list.
    int32_t index;
    // 1 once placed by a shuffle.
    int32_t visited;
    int32_t cdDrive;
    int32_t cdTrack;
    char dir[260];
    char name[260];
    // What the status texts show for the song.
    char displayName[260];
    // The row's entry type (ListEntry::AudioFile, ImageTrack or CdTrack): the slot's kind.
    // A track index cannot tell them apart, since the first track of a disc is 0.
    int32_t type;
    TrackRange range;
};
