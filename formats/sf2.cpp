/*
 * Loads a SoundFont bank and flattens its linked tables into regions ready to play. The walk over
 * the file only notes the sample span and loads the seven tables, so the lists may come in any
 * order. Samples are then checked against the frames really read, and the presets are built last
 * because they need to know which samples are usable. Two budgets, for visits and for regions, run
 * across all presets together, so the total work stays bounded however the tables refer to each
 * other.
 */
#include "formats/sf2.h"

#include <algorithm>
#include <cstring>

#include "formats/iff_chunks.h"

namespace formats {

namespace {

// The hydra is small in real banks (TimGM6mb's is 100 KB); this bounds a lying one.
constexpr size_t kMaxHydraChunk = 16u << 20;
// Zones are read again for each preset zone that uses their instrument; this bounds the
// bags and generators a hydra of many presets over huge instruments makes the reading visit.
constexpr size_t kMaxBagVisits = 32u << 20;

// Record sizes in bytes as stored in the file. Fields are read by offset from these, so no struct
// layout or padding is involved.
constexpr size_t kPresetHeader = 38, kBag = 4, kGenerator = 4, kInstrumentHeader = 22, kSampleHeader = 46;
constexpr uint16_t kRomSample = 0x8000;

// A zone's generators as set, and which were.
struct Zone {
    int16_t value[kSf2GenCount] = {};
    // Tells a generator set to 0 from one that is absent; the merge in buildPreset depends on the
    // difference.
    bool set[kSf2GenCount] = {};
    uint8_t keyLow = 0, keyHigh = 127, velLow = 0, velHigh = 127;
    // Links are read as 16 bits, 0 to 65535, so -1 cannot be a real one and marks a zone without a
    // link.
    int32_t link = -1;  // instrument (preset zones) or sample (instrument zones)
};

struct Hydra {
    ByteView phdr, pbag, pgen, inst, ibag, igen, shdr;
    size_t bagVisitsLeft = kMaxBagVisits;
};

uint16_t u16At(ByteView v, size_t at) {
    uint16_t x = 0;
    v.u16le(at, x);
    return x;
}

uint32_t u32At(ByteView v, size_t at) {
    uint32_t x = 0;
    v.u32le(at, x);
    return x;
}

// The zones of bags [first, last): each the generators of its range of the generator list.
// linkGen is the generator that ends a zone and names what it plays; the first zone without
// it is the global zone.
bool readZones(ByteView bags, ByteView gens, size_t first, size_t last, uint8_t linkGen, size_t& visitsLeft,
               Zone& global, std::vector<Zone>& zones) {
    // After a false return zones may hold part of the range, so the caller has to drop them.
    zones.clear();
    global = Zone();
    size_t bagCount = bags.size() / kBag, genCount = gens.size() / kGenerator;
    // Bag last must exist too, because a bag's generators end where the next bag's begin. Bags 2
    // and 3 (first 2, last 4) need at least 5 bags in the table.
    if (first > last || last >= bagCount || last - first > visitsLeft) return false;
    visitsLeft -= last - first;
    for (size_t b = first; b < last; ++b) {
        size_t genFirst = u16At(bags, b * kBag), genLast = u16At(bags, (b + 1) * kBag);
        if (genFirst > genLast || genLast > genCount || genLast - genFirst > visitsLeft) return false;
        // Bags and generators draw on the same budget: 3 bags of 10 generators each use up 33.
        visitsLeft -= genLast - genFirst;
        Zone zone;
        for (size_t g = genFirst; g < genLast; ++g) {
            uint16_t oper = u16At(gens, g * kGenerator);
            ByteView amount = gens.sub(g * kGenerator + 2, 2);
            if (oper == kGenKeyRange) {
                // Ranges are two bytes, low then high, not a number. They do not mark set, so
                // buildPreset recognises a range by its differing from 0-127.
                zone.keyLow = amount.data()[0];
                zone.keyHigh = amount.data()[1];
            } else if (oper == kGenVelRange) {
                zone.velLow = amount.data()[0];
                zone.velHigh = amount.data()[1];
            } else if (oper == linkGen) {
                zone.link = u16At(amount, 0);
                break;  // generators after the link are to be ignored
            } else if (oper < kSf2GenCount) {
                zone.value[oper] = int16_t(u16At(amount, 0));
                zone.set[oper] = true;
            }
        }
        if (zone.link >= 0) {
            zones.push_back(zone);
        } else if (b == first) {
            global = zone;
        }
    }
    return true;
}

void setDefaults(int16_t (&gens)[kSf2GenCount]) {
    std::fill(std::begin(gens), std::end(gens), int16_t(0));
    // The values below are those for which 0 would be wrong. Times are in 1200ths of an octave of
    // seconds: 0 would be a whole second, while -12000 is 2 to the power -10, or 1/1024 s. A -1
    // lies outside 0-127 and so means that no key, velocity or root is given.
    gens[kGenFilterFc] = 13500;
    for (int g : {21, 23, 25, 26, 27, 28, 30, int(kGenDelayVolEnv), int(kGenAttackVolEnv), int(kGenHoldVolEnv),
                  int(kGenDecayVolEnv), int(kGenReleaseVolEnv)})
        gens[g] = -12000;  // envelope and LFO times: about a millisecond
    gens[kGenKeynum] = -1;
    gens[kGenVelocity] = -1;
    gens[kGenScaleTuning] = 100;
    gens[kGenRootKey] = -1;
}

// Generators a preset zone may not change.
bool instrumentOnly(int g) {
    // These are sample addresses, modes or fixed numbers that belong to one instrument zone, so
    // adding a preset's amount to them would make no sense. The first test covers generators 0 to
    // 4.
    return (g >= kGenStartOffset && g <= kGenStartCoarseOffset) || g == kGenEndCoarseOffset ||
           g == kGenLoopStartCoarseOffset || g == kGenLoopEndCoarseOffset || g == kGenKeynum ||
           g == kGenVelocity || g == kGenSampleModes || g == kGenExclusiveClass || g == kGenRootKey;
}

bool overlap(uint8_t lowA, uint8_t highA, uint8_t lowB, uint8_t highB, uint8_t& low, uint8_t& high) {
    // Both ends are inclusive: 40-60 and 60-72 share key 60, while 40-59 and 60-72 give low 60
    // above high 59 and so no overlap.
    low = std::max(lowA, lowB);
    high = std::min(highA, highB);
    return low <= high;
}

bool readSamples(ByteView shdr, size_t dataFrames, std::vector<Sf2Sample>& samples, std::vector<bool>& usable) {
    size_t count = shdr.size() / kSampleHeader;
    if (count == 0) return false;
    --count;  // the terminal record
    samples.resize(count);
    // An unusable sample keeps its place in both vectors, because the zones refer to samples by
    // index.
    usable.assign(count, false);
    for (size_t i = 0; i < count; ++i) {
        ByteView h = shdr.sub(i * kSampleHeader, kSampleHeader);
        Sf2Sample& s = samples[i];
        s.start = u32At(h, 20);
        s.end = u32At(h, 24);
        s.loopStart = u32At(h, 28);
        s.loopEnd = u32At(h, 32);
        s.rate = u32At(h, 36);
        s.rootKey = h.data()[40];
        s.correction = int8_t(h.data()[41]);
        uint16_t type = u16At(h, 44);
        // dataFrames counts what was really read, so a file cut short loses only the samples that
        // reach past the cut.
        usable[i] = !(type & kRomSample) && s.start < s.end && s.end <= dataFrames && s.rate > 0 &&
                    s.rate <= 384000;
        if (!usable[i]) {
            s = Sf2Sample();
            continue;
        }
        // loopStart goes first, being the lower bound for loopEnd. With start 100, end 500,
        // loopStart 600 and loopEnd 50, both become 500: an empty loop inside the sample.
        s.loopStart = std::clamp(s.loopStart, s.start, s.end);
        s.loopEnd = std::clamp(s.loopEnd, s.loopStart, s.end);
        if (s.rootKey > 127) s.rootKey = 60;
    }
    return true;
}

// One preset's regions: every instrument zone of every preset zone that overlaps it.
void buildPreset(Hydra& h, size_t index, const std::vector<bool>& usableSample, size_t& regionsLeft,
                 Sf2Preset& preset) {
    // Two records, because the preset's bags end where the next record's begin: the fields at 24
    // and 38 + 24. The caller stops one short of the last record, so the second is there.
    ByteView header = h.phdr.sub(index * kPresetHeader, kPresetHeader * 2);
    preset.program = u16At(header, 20);
    preset.bank = u16At(header, 22);
    Zone presetGlobal, instGlobal;
    std::vector<Zone> presetZones, instZones;
    if (!readZones(h.pbag, h.pgen, u16At(header, 24), u16At(header, kPresetHeader + 24), kGenInstrument,
                   h.bagVisitsLeft, presetGlobal, presetZones))
        return;
    size_t instruments = h.inst.size() / kInstrumentHeader;
    for (const Zone& pz : presetZones) {
        size_t instrument = size_t(pz.link);
        // The last instrument record only closes the list: of 5 records, links 0 to 3 can be used.
        if (instrument + 1 >= instruments) continue;
        ByteView ih = h.inst.sub(instrument * kInstrumentHeader, kInstrumentHeader * 2);
        if (!readZones(h.ibag, h.igen, u16At(ih, 20), u16At(ih, kInstrumentHeader + 20), kGenSampleId,
                       h.bagVisitsLeft, instGlobal,
                       instZones))
            continue;
        // A full 0-127 counts as no range of its own, and the global zone's then applies,
        // separately for keys and velocities. A zone with keys 36-47 under a global velocity range
        // of 64-127 plays keys 36-47 at 64-127.
        bool presetKeys = pz.keyLow != 0 || pz.keyHigh != 127, presetVels = pz.velLow != 0 || pz.velHigh != 127;
        const Zone& pKeys = presetKeys ? pz : presetGlobal;
        const Zone& pVels = presetVels ? pz : presetGlobal;
        for (const Zone& iz : instZones) {
            // The regions built so far are kept; presets read after this get none.
            if (regionsLeft == 0) return;
            size_t sample = size_t(iz.link);
            if (sample >= usableSample.size() || !usableSample[sample]) continue;
            bool instKeys = iz.keyLow != 0 || iz.keyHigh != 127, instVels = iz.velLow != 0 || iz.velHigh != 127;
            const Zone& iKeys = instKeys ? iz : instGlobal;
            const Zone& iVels = instVels ? iz : instGlobal;
            Sf2Region region;
            if (!overlap(pKeys.keyLow, pKeys.keyHigh, iKeys.keyLow, iKeys.keyHigh, region.keyLow, region.keyHigh) ||
                !overlap(pVels.velLow, pVels.velHigh, iVels.velLow, iVels.velHigh, region.velLow, region.velHigh))
                continue;
            region.sample = uint32_t(sample);
            setDefaults(region.gens);
            for (int g = 0; g < kSf2GenCount; ++g) {
                // Within the instrument the zone's value replaces the global one, which replaces
                // the default; the preset's amount is then added. A fine tune of 20 in the zone, 5
                // in its global zone and 10 in the preset gives 30.
                if (iz.set[g]) {
                    region.gens[g] = iz.value[g];
                } else if (instGlobal.set[g]) {
                    region.gens[g] = instGlobal.value[g];
                }
                if (instrumentOnly(g)) continue;
                // A preset zone's value likewise replaces its global zone's instead of adding to
                // it. The sum is made in 32 bits and clamped, so 30000 + 10000 ends as 32767 and
                // does not wrap.
                int32_t added = pz.set[g] ? pz.value[g] : presetGlobal.set[g] ? presetGlobal.value[g] : 0;
                region.gens[g] = int16_t(std::clamp<int32_t>(region.gens[g] + added, INT16_MIN, INT16_MAX));
            }
            preset.regions.push_back(region);
            --regionsLeft;
        }
    }
}

ByteView readChunk(ByteSource& file, const Chunk& chunk, size_t cap, std::vector<uint8_t>& buffer) {
    return readSpan(file, chunk.body(), cap, buffer);
}

}  // namespace

const Sf2Preset* Sf2Bank::find(uint16_t bank, uint16_t program) const {
    for (const Sf2Preset& p : presets)
        if (p.bank == bank && p.program == program) return &p;
    return nullptr;
}

bool readSf2(ByteSource& file, Sf2Bank& out) {
    out = Sf2Bank();
    ContainerHeader riff;
    if (!readContainerHeader(file, "RIFF", false, riff) || !riff.is("sfbk")) return false;
    // Declared here so that the table bytes last until the presets are built.
    std::vector<uint8_t> buffers[7];
    Hydra hydra;
    FileSpan samples;
    ChunkWalker lists(file, riff.chunksBegin, riff.chunksEnd, false);
    Chunk list;
    while (lists.next(list)) {
        uint8_t type[4];
        if (!list.is("LIST") || list.size < 4 || file.read(list.bodyOffset, type, 4) != 4) continue;
        ChunkWalker inner(file, list.bodyOffset + 4, list.bodyOffset + list.size, false);
        Chunk c;
        if (std::memcmp(type, "sdta", 4) == 0) {
            while (inner.next(c))
                if (c.is("smpl")) samples = c.body();
        } else if (std::memcmp(type, "pdta", 4) == 0) {
            struct Part {
                const char* id;
                ByteView* view;
            } parts[] = {{"phdr", &hydra.phdr}, {"pbag", &hydra.pbag}, {"pgen", &hydra.pgen}, {"inst", &hydra.inst},
                         {"ibag", &hydra.ibag}, {"igen", &hydra.igen}, {"shdr", &hydra.shdr}};
            while (inner.next(c)) {
                // A table that occurs twice is taken from its later chunk; one that is missing
                // stays an empty view.
                for (size_t i = 0; i < 7; ++i)
                    if (std::memcmp(c.id, parts[i].id, 4) == 0) *parts[i].view = readChunk(file, c, kMaxHydraChunk, buffers[i]);
            }
        }
    }
    // Checked before the resize below, so a huge claimed size does not become a huge allocation.
    if (samples.empty() || samples.size > kMaxSf2SampleBytes) return false;
    out.sampleData.resize(size_t(samples.size / 2));
    size_t got = file.read(samples.offset, out.sampleData.data(), out.sampleData.size() * 2);
    // A short read trims the frames: 701 bytes give 350, the odd byte being dropped.
    out.sampleData.resize(got / 2);
    // The data is little-endian; so are the machines this runs on, but say so once.
    static_assert(sizeof(int16_t) == 2);
    uint16_t probe = 1;
    if (*reinterpret_cast<uint8_t*>(&probe) != 1)
        for (int16_t& s : out.sampleData) s = int16_t(uint16_t(s) >> 8 | uint16_t(s) << 8);

    std::vector<bool> usable;
    if (!readSamples(hydra.shdr, out.sampleData.size(), out.samples, usable)) return false;
    size_t presetCount = hydra.phdr.size() / kPresetHeader;
    size_t regionsLeft = kMaxSf2Regions;
    for (size_t i = 0; i + 1 < presetCount; ++i) {
        Sf2Preset preset;
        buildPreset(hydra, i, usable, regionsLeft, preset);
        // A preset without regions is left out, whether its tables were inconsistent or its
        // samples unusable, so find returns null for it.
        if (!preset.regions.empty()) out.presets.push_back(std::move(preset));
    }
    return !out.presets.empty();
}

}  // namespace formats
