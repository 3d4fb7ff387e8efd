// What the tests of playing through the lists share: a listed folder of short songs, a
// start by a double click on a row, and the wait for the next change of song.
#pragma once

#include <cstdint>
#include <string>

#include "tests/ui/ui_app.h"

// Songs 0.wav ... (count - 1).wav of the given length in one folder, listed.
struct Songs {
    explicit Songs(int count, double seconds = 1.0);
    static std::string name(int i) { return std::to_string(i) + ".wav"; }
    TempFolder temp;
};

// A double click on the explorer row of that name; it must then be the playing song.
void start(const std::string& name);

// Waits for the song that plays now to end and the next one (if any) to start; heardMs,
// when given, is where the new song was heard then.
bool nextTrackStarts(int32_t* heardMs = nullptr);
