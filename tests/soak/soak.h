// Track changes on the silent device, as a long listening session makes them: songs of
// every kind in one folder on repeat, changed by next and previous, by their own end
// (after a seek close to it) and after a seek into the middle. After each round of ten
// changes the song is stopped for a moment and the committed private memory and the
// objects the process holds are sampled.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/soak/process_objects.h"

struct SoakSample {
    int change;
    size_t memory;
    ProcessObjects objects;
};

struct SoakRun {
    std::string failure;  // empty when every change played its song
    int changes = 0, nexts = 0, previouses = 0, ends = 0, seeks = 0;
    std::vector<SoakSample> samples;  // after every tenth change

    const SoakSample* at(int change) const;
};

// Needs the player's windows and the test media (QP_FIXTURES).
SoakRun runSoak(int changes);
