// A SoundFont 2 bank assembled byte by byte for the bank reader's and the synthesiser's
// tests: one preset over one instrument over one sample.
#pragma once

#include <cstring>
#include <vector>

#include "iff_builder.h"

namespace testbytes {

struct Gen {
    uint16_t oper;
    uint16_t amount;
};

// Packs a low and a high bound into one generator amount, low bound in the low byte: range(40, 80)
// is 0x5028, which u16le writes as 28 50.
inline uint16_t range(uint8_t low, uint8_t high) { return uint16_t(low | high << 8); }

// Fills the fixed 20-byte name field with trailing zeros. The name may have at most 20 characters,
// as the count of zeros is unsigned.
inline Bytes name20(const char* name) {
    Bytes b;
    b.text(name);
    return b.zeros(20 - std::strlen(name));
}

// One bank: one preset of the zones given over one instrument, over one sample of
// `frames` frames (the given samples, else a constant).
struct BankSpec {
    std::vector<std::vector<Gen>> presetZones;
    std::vector<std::vector<Gen>> instrumentZones;
    uint32_t sampleStart = 0, sampleEnd = 100, loopStart = 10, loopEnd = 90;
    uint32_t frames = 120;
    std::vector<int16_t> samples;
    uint16_t bank = 0, program = 5;
    uint8_t rootKey = 64;
    int8_t correction = -7;
};

// Appends the generators of all zones to `gens` and returns the bag records, each with the index
// of its zone's first generator. Zones of 1 and 3 generators give bags 0 and 1, then a closing 4
// that tells where the last zone ends.
inline Bytes zones(const std::vector<std::vector<Gen>>& list, Bytes& gens) {
    Bytes bags;
    uint16_t at = 0;
    for (const auto& zone : list) {
        bags.u16le(at).u16le(0);
        for (const Gen& g : zone) {
            gens.u16le(g.oper).u16le(g.amount);
            ++at;
        }
    }
    bags.u16le(at).u16le(0);
    // The closing generator record, four zero bytes, is not counted in `at`.
    gens.u32le(0);
    return bags;
}

inline std::vector<uint8_t> bank(const BankSpec& spec) {
    Bytes pgen, igen;
    Bytes pbag = zones(spec.presetZones, pgen), ibag = zones(spec.instrumentZones, igen);
    Bytes phdr;
    phdr.append(name20("Piano").v).u16le(spec.program).u16le(spec.bank).u16le(0).u32le(0).u32le(0).u32le(0);
    // The closing header's bag index is the zone count, so the one real preset owns zones 0 up to
    // that count. The instrument list below ends the same way.
    phdr.append(name20("EOP").v).u16le(0).u16le(0).u16le(uint16_t(spec.presetZones.size())).zeros(12);
    Bytes inst;
    inst.append(name20("Inst").v).u16le(0).append(name20("EOI").v).u16le(uint16_t(spec.instrumentZones.size()));
    Bytes shdr;
    shdr.append(name20("Sample").v).u32le(spec.sampleStart).u32le(spec.sampleEnd).u32le(spec.loopStart)
        .u32le(spec.loopEnd).u32le(22050).u8(spec.rootKey).u8(uint8_t(spec.correction)).u16le(0).u16le(1);
    shdr.append(name20("EOS").v).zeros(26);
    Bytes smpl = filled(spec.frames * 2, 0x01);
    // Samples past `frames` are dropped and missing ones keep the fill, so the chunk's size
    // depends on `frames` alone.
    for (size_t i = 0; i < spec.samples.size() && i < spec.frames; ++i) {
        smpl.v[2 * i] = uint8_t(spec.samples[i]);
        smpl.v[2 * i + 1] = uint8_t(uint16_t(spec.samples[i]) >> 8);
    }
    Bytes sdta, pdta;
    sdta.tag("sdta").append(riffChunk("smpl", smpl).v);
    pdta.tag("pdta");
    for (auto [id, body] : {std::pair{"phdr", phdr}, {"pbag", pbag}, {"pmod", Bytes().zeros(10)}, {"pgen", pgen},
                            {"inst", inst}, {"ibag", ibag}, {"imod", Bytes().zeros(10)}, {"igen", igen}, {"shdr", shdr}})
        pdta.append(riffChunk(id, body).v);
    return riffFile("sfbk", {riffChunk("LIST", Bytes().tag("INFO")), riffChunk("LIST", sdta), riffChunk("LIST", pdta)});
}

}  // namespace testbytes
