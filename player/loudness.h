// Loudness normalisation: the factor the audio library's mix scales a song's stream by,
// chosen from the song's tags and the settings (RG the mode, RA the pre-amp of tagged
// songs, RU the gain of songs without tags). The volume bar and the system mixer keep
// their meaning: this is a gain of each song on its own.
#pragma once

#include <cstdint>

#include "formats/loudness_tags.h"
#include "settings/settings.h"

struct LoudnessSettings {
    int8_t mode;
    int8_t preampDb;
    int8_t untaggedDb;
};

struct LoudnessGain {
    double factor = 1.0;     // 1.0 leaves the song as it is
    double db = 0.0;         // the same in dB, as shown
    bool applied = false;    // a mode is on and the channel was scaled
    bool tagged = false;     // from the song's tags; false: the gain of untagged songs
    bool capped = false;     // lowered so that the song's peak stays below full scale
    bool albumGain = false;  // the album's gain was taken
};

// The song's gain: track or album gain (album mode falls back to the track's and track
// mode to the album's; auto is the track's while the list plays shuffled) plus the
// pre-amp, lowered where the peak of the gain taken would pass full scale; never more
// than the audio library takes. Mode off, or a mode the program does not know: 1.0.
LoudnessGain chooseLoudnessGain(const formats::Loudness& tags, const LoudnessSettings& settings, bool shuffled);
