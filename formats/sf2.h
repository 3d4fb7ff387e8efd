// SoundFont 2 banks (RIFF "sfbk"): the sample data and the preset hydra, flattened into
// regions that a synthesiser plays directly. A region is one instrument zone as one
// preset zone uses it: its key and velocity ranges are where both zones overlap, its
// generators the instrument's values with the preset's added, as the format combines
// them. Every index and count comes from the file and is checked: a region whose sample
// lies outside the sample data is left out, and a hydra that contradicts itself ends
// the reading of the part it describes.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/byte_source.h"

namespace formats {

// The generators a player needs, by their numbers in the format.
enum Sf2Gen : uint8_t {
    kGenStartOffset = 0,
    kGenEndOffset = 1,
    kGenLoopStartOffset = 2,
    kGenLoopEndOffset = 3,
    kGenStartCoarseOffset = 4,
    kGenFilterFc = 8,
    kGenFilterQ = 9,
    kGenEndCoarseOffset = 12,
    kGenPan = 17,
    kGenDelayVolEnv = 33,
    kGenAttackVolEnv = 34,
    kGenHoldVolEnv = 35,
    kGenDecayVolEnv = 36,
    kGenSustainVolEnv = 37,
    kGenReleaseVolEnv = 38,
    kGenKeyToVolEnvHold = 39,
    kGenKeyToVolEnvDecay = 40,
    kGenInstrument = 41,
    kGenKeyRange = 43,
    kGenVelRange = 44,
    kGenLoopStartCoarseOffset = 45,
    kGenKeynum = 46,
    kGenVelocity = 47,
    kGenAttenuation = 48,
    kGenLoopEndCoarseOffset = 50,
    kGenCoarseTune = 51,
    kGenFineTune = 52,
    kGenSampleId = 53,
    kGenSampleModes = 54,
    kGenScaleTuning = 56,
    kGenExclusiveClass = 57,
    kGenRootKey = 58,
    kSf2GenCount = 61,
};

struct Sf2Sample {
    uint32_t start = 0;      // in frames of the sample data, end exclusive
    uint32_t end = 0;
    uint32_t loopStart = 0;  // within [start, end]
    uint32_t loopEnd = 0;
    uint32_t rate = 0;
    uint8_t rootKey = 60;
    int8_t correction = 0;   // cents
};

struct Sf2Region {
    uint8_t keyLow = 0, keyHigh = 127, velLow = 0, velHigh = 127;
    uint32_t sample = 0;     // index into Sf2Bank::samples
    int16_t gens[kSf2GenCount] = {};
};

struct Sf2Preset {
    uint16_t bank = 0;
    uint16_t program = 0;
    std::vector<Sf2Region> regions;
};

struct Sf2Bank {
    std::vector<Sf2Preset> presets;
    std::vector<Sf2Sample> samples;
    std::vector<int16_t> sampleData;
    // The preset of that bank and program, or null.
    const Sf2Preset* find(uint16_t bank, uint16_t program) const;
};

// Banks larger than this are not read (a 32-bit player holds the samples in memory).
constexpr uint64_t kMaxSf2SampleBytes = 256u << 20;
// Regions beyond this many (a hostile hydra multiplies zones) are left out.
constexpr size_t kMaxSf2Regions = 200000;

// False when the file is no SoundFont 2 bank or holds no preset that can be played.
bool readSf2(ByteSource& file, Sf2Bank& out);

}  // namespace formats
