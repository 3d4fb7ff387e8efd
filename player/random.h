// The program's one random-number generator: MT19937 in its published reference form
// (single-word and array seeding, 32-bit draws), shared by the shuffle of the play order
// and the walking figure. Main thread only.
#pragma once

#include <cstdint>

class MersenneTwister {
public:
    void seed(uint32_t word);
    // Does nothing without a key.
    void seedArray(const uint32_t* key, int count);
    // Seeds itself with 5489 when drawn from before any seeding.
    uint32_t next32();
    uint32_t next31() { return next32() >> 1; }

private:
    static constexpr int kSize = 624;
    void refill();

    uint32_t state[kSize] = {};
    int position = kSize + 1;
};

void randomSeed(uint32_t word);
void randomSeedArray(const uint32_t* key, int count);
uint32_t randomNext32();
uint32_t randomNext31();
