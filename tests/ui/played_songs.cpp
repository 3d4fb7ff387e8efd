/*
 * Writes numbered wave files, starts one through its explorer row and waits for its end; the files
 * must exist before the app lists their folder.
 */
#include "tests/ui/played_songs.h"

#include <gtest/gtest.h>

#include "player/player.h"

Songs::Songs(int count, double seconds) {
    for (int i = 0; i < count; ++i) makeWave(temp.file(name(i).c_str()), seconds);
}

void start(const std::string& name) {
    const int row = rowNamed(name);
    ASSERT_GE(row, 0) << name;
    doubleClickRow(listPanel->explorerView, row);
    ASSERT_EQ(std::string(listPanel->playingName), name);
}

bool nextTrackStarts(int32_t* heardMs) {
    // Read before pumping; a song that repeats gets a new sync too, though its name stays the
    // same.
    const uint32_t sync = player->endSync;
    const bool changed = pumpUntil([sync] { return player->endSync != sync || player->nowPlaying.state == 0; });
    if (heardMs) *heardMs = player->positionMs();
    return changed;
}
