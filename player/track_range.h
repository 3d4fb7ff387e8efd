// A track cut from an image by a cue sheet: where it lies in the image and what the
// sheet calls it. Texts are in the program's code page.
#pragma once

#include <cstdint>

struct TrackRange {
    // CD frames (75 a second) from the image's start; end UINT64_MAX runs to its end.
    uint64_t startFrame;
    uint64_t endFrame;
    uint32_t number;
    char title[128];
    char performer[128];
};
