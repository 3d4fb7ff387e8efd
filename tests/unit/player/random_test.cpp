// The generator against the published reference output of MT19937.
#include <gtest/gtest.h>

#include "player/random.h"

namespace {

TEST(MersenneTwister, ArraySeedingGivesTheReferenceOutput) {
    MersenneTwister generator;
    const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    generator.seedArray(key, 4);
    const uint32_t first[] = {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u,
                              3344332714u, 3355579695u, 227628506u, 810200273u, 2591290167u};
    for (uint32_t expected : first) EXPECT_EQ(generator.next32(), expected);
    // The 1000th output lies past the first refill of the 624 words.
    uint32_t value = 0;
    // Ten outputs were read above, so i starts at 10: the 990 draws here leave the 1000th in
    // value.
    for (int i = 10; i < 1000; ++i) value = generator.next32();
    EXPECT_EQ(value, 3460025646u);
}

TEST(MersenneTwister, ADrawBeforeAnySeedingSeedsWith5489) {
    MersenneTwister unseeded, seeded;
    seeded.seed(5489);
    EXPECT_EQ(unseeded.next32(), 3499211612u);
    EXPECT_EQ(seeded.next32(), 3499211612u);
    uint32_t a = 0, b = 0;
    // Each generator has already made one draw, so these 9999 more end with a and b holding the
    // 10000th output.
    for (int i = 1; i < 10000; ++i) {
        a = unseeded.next32();
        b = seeded.next32();
    }
    EXPECT_EQ(a, 4123659995u);
    EXPECT_EQ(b, a);
}

TEST(MersenneTwister, The31BitDrawIsThe32BitDrawShiftedAndAnEmptyKeyChangesNothing) {
    MersenneTwister a, b;
    a.seed(42);
    b.seed(42);
    b.seedArray(nullptr, 4);
    // This pointer is not null, so only the length of 0 can stop the call; the call before had a
    // length but no array. Either one reseeding b would break the comparison below.
    b.seedArray(reinterpret_cast<const uint32_t*>(""), 0);
    // 700 draws go past the 624 words of state, so the two must also agree after a refill.
    for (int i = 0; i < 700; ++i) EXPECT_EQ(a.next32() >> 1, b.next31());
}

TEST(MersenneTwister, TheSharedGeneratorFollowsItsSeed) {
    MersenneTwister reference;
    reference.seed(99);
    randomSeed(99);
    EXPECT_EQ(randomNext32(), reference.next32());
    EXPECT_EQ(randomNext31(), reference.next31());
    // Both generators have made two draws from seed 99 by now, one of each width, so they are in
    // step when the key is applied.
    const uint32_t key[] = {1, 2, 3};
    reference.seedArray(key, 3);
    randomSeedArray(key, 3);
    EXPECT_EQ(randomNext32(), reference.next32());
}

}  // namespace
