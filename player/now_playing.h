// The now-playing block: what the panel shows of the loaded track, and the play modes
// of both lists.
#pragma once

#include <cstdint>

#include "player/tag_record.h"

// Cleared as a whole (but the mode copies) when playback stops.
struct NowPlaying {
    int32_t lengthSeconds;
    int32_t state;  // 0 stopped, 1 playing, 2 paused
    int8_t explorerMode;
    int8_t playlistMode;
    char titleText[64];
    char artistText[64];
    char typeText[64];
    char ratesText[64];
    char lengthText[64];
    TagRecord tags;
};

enum class PanelEvent { Stopped, Paused, Resumed, Started };
