// What the song feed's answers read of the Player: a copy the main thread publishes
// whenever the song changes, so the host thread never sees a text half rewritten.
#pragma once

#include <cstdint>

#include "player/tag_record.h"

class Player;

struct SongSnapshot {
    int32_t state;  // 0 stopped, 1 playing, 2 paused
    int32_t lengthSeconds;
    // The audio library's channel, 0 when the track plays elsewhere (the MCI sequencer).
    uint32_t channel;
    // The last position measured: the elapsed time of a track without a channel.
    int32_t positionMs;
    TagRecord tags;
};

SongSnapshot snapshotOf(const Player& player);

// The main thread's side: hands the feed the Player's song as it is now.
void publishSong(const Player& player);

// The elapsed milliseconds of the song. A channel's is asked of the library, which
// answers for a freed channel with an error: -1 then, as for a stopped song.
int32_t elapsedMs(const SongSnapshot& song);
