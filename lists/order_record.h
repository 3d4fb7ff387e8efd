// One slot of the play-order array: the song of a playing list's row, so that the next
// song can be started without reading the list view. The entry is a copy of the row's
// few numbers; its texts are the row's own, shared.
#pragma once

#include <cstdint>

#include "lists/list_entry.h"

struct OrderRecord {
    // Row of the song in the playing list.
    int32_t index = 0;
    // 1 once placed by a shuffle.
    int32_t visited = 0;
    // Its type (ListEntry::AudioFile, ImageTrack or CdTrack) is the slot's kind: a track
    // index cannot tell them apart, since the first track of a disc is 0.
    ListEntry song;
};
