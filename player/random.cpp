/*
 * Seeding fills a block of 624 words, a refill transforms the whole block once it is used up, and
 * each draw scrambles the next word of it. The free functions share one generator, so a draw by
 * one caller moves the sequence on for the others.
 */
#include "player/random.h"

namespace {

constexpr int kShift = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7FFFFFFFu;

MersenneTwister shared;

}  // namespace

void MersenneTwister::seed(uint32_t word) {
    state[0] = word;
    for (int i = 1; i < kSize; ++i) {
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + uint32_t(i);
    }
    position = kSize;
}

void MersenneTwister::seedArray(const uint32_t* key, int count) {
    if (!key || count <= 0) return;
    seed(19650218u);
    int i = 1, j = 0;
    // Enough rounds to use every key word at least once: a key of 3 words is gone through 208
    // times.
    for (int k = kSize > count ? kSize : count; k > 0; --k) {
        state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1664525u)) + key[j] + uint32_t(j);
        ++i;
        ++j;
        if (i >= kSize) {
            state[0] = state[kSize - 1];
            i = 1;
        }
        if (j >= count) j = 0;
    }
    for (int k = kSize - 1; k > 0; --k) {
        state[i] = (state[i] ^ ((state[i - 1] ^ (state[i - 1] >> 30)) * 1566083941u)) - uint32_t(i);
        ++i;
        if (i >= kSize) {
            state[0] = state[kSize - 1];
            i = 1;
        }
    }
    // Keeps the state from being all zero, which would yield nothing but zeros.
    state[0] = kUpper;
}

void MersenneTwister::refill() {
    // Must run upwards in place: from i = 227 on, the word 397 ahead wraps to index 0 and is one
    // already renewed in this pass.
    for (int i = 0; i < kSize; ++i) {
        uint32_t y = (state[i] & kUpper) | (state[(i + 1) % kSize] & kLower);
        state[i] = state[(i + kShift) % kSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    }
    position = 0;
}

uint32_t MersenneTwister::next32() {
    if (position >= kSize) {
        // 625 means never seeded, 624 only used up.
        if (position == kSize + 1) seed(5489u);
        refill();
    }
    uint32_t y = state[position++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void randomSeed(uint32_t word) { shared.seed(word); }
void randomSeedArray(const uint32_t* key, int count) { shared.seedArray(key, count); }
uint32_t randomNext32() { return shared.next32(); }
uint32_t randomNext31() { return shared.next31(); }
