// seeds: midi_*.sf2
// SoundFont 2 banks over arbitrary bytes: every region a bank gives plays a sample that
// lies inside the sample data, with its loop inside the sample.
#include "formats/sf2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::MemorySource source(formats::ByteView(data, size));
    formats::Sf2Bank bank;
    if (!formats::readSf2(source, bank)) return 0;
    for (const formats::Sf2Preset& preset : bank.presets) {
        for (const formats::Sf2Region& region : preset.regions) {
            if (region.sample >= bank.samples.size()) __builtin_trap();
            const formats::Sf2Sample& s = bank.samples[region.sample];
            if (!(s.start < s.end && s.end <= bank.sampleData.size())) __builtin_trap();
            if (!(s.start <= s.loopStart && s.loopStart <= s.loopEnd && s.loopEnd <= s.end)) __builtin_trap();
            if (region.keyLow > region.keyHigh || region.velLow > region.velHigh) __builtin_trap();
        }
    }
    return 0;
}
