/*
 * Copies what the feed needs out of the Player into one record and passes it to the bridge, if
 * there is one. The elapsed time is later worked out from that record, not from the Player.
 */
#include "mixi/song_snapshot.h"

#include "engine/include/bass.h"
#include "mixi/mixi_bridge.h"
#include "player/player.h"

SongSnapshot snapshotOf(const Player& player) {
    SongSnapshot song = {};
    song.state = player.nowPlaying.state;
    song.lengthSeconds = player.nowPlaying.lengthSeconds;
    const bool onLibrary = player.engine == Player::kEngineStream || player.engine == Player::kEngineMusic;
    song.channel = onLibrary ? player.channel : 0;
    song.positionMs = lastPositionMs;
    song.tags = player.nowPlaying.tags;
    return song;
}

void publishSong(const Player& player) {
    if (mixiBridge) mixiBridge->publishSong(snapshotOf(player));
}

int32_t elapsedMs(const SongSnapshot& song) {
    if (!song.channel) return song.positionMs;
    const QWORD bytes = BASS_ChannelGetPosition(song.channel);
    if (bytes == ~QWORD(0)) return -1;
    // The fraction is dropped: 1.2345 seconds give 1234.
    return int32_t(double(BASS_ChannelBytes2Seconds(song.channel, bytes)) * 1000);
}
