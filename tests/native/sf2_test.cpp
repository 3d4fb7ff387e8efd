/*
 * Runs readSf2 over banks assembled in memory and checks the presets, regions and samples it
 * produces. The first test follows generator values through global and local zones into one
 * region; the next breaks one thing at a time in a working bank, then cuts that bank at each
 * length. The last reads an installed General MIDI bank and is skipped where there is none.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "formats/sf2.h"
#include "sf2_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

bool read(const std::vector<uint8_t>& bytes, Sf2Bank& out) {
    MemorySource source(ByteView(bytes.data(), bytes.size()));
    return readSf2(source, out);
}

}  // namespace

TEST(Sf2, RegionsCombineThePresetAndInstrumentZones) {
    BankSpec spec;
    // A preset global zone and a zone that narrows the keys and adds attenuation and tuning.
    spec.presetZones = {{{kGenAttenuation, 20}}, {{kGenKeyRange, range(40, 80)}, {kGenCoarseTune, 2}, {kGenInstrument, 0}}};
    // An instrument global zone, then two zones: one overlapping the preset's keys, one not.
    spec.instrumentZones = {{{kGenAttenuation, 30}, {kGenSampleModes, 1}},
                            {{kGenKeyRange, range(60, 100)}, {kGenRootKey, 62}, {kGenSampleId, 0}},
                            {{kGenKeyRange, range(0, 30)}, {kGenSampleId, 0}}};
    Sf2Bank b;
    ASSERT_TRUE(read(bank(spec), b));
    ASSERT_EQ(b.presets.size(), 1u);
    EXPECT_EQ(b.presets[0].program, 5);
    // The preset's keys 40 to 80 meet the first instrument zone's 60 to 100 in 60 to 80. They miss
    // the other zone's 0 to 30 altogether, so that zone yields no region.
    ASSERT_EQ(b.presets[0].regions.size(), 1u);
    const Sf2Region& r = b.presets[0].regions[0];
    EXPECT_EQ(r.keyLow, 60);
    EXPECT_EQ(r.keyHigh, 80);
    EXPECT_EQ(r.gens[kGenAttenuation], 50);   // instrument 30, preset global 20 added
    EXPECT_EQ(r.gens[kGenCoarseTune], 2);
    EXPECT_EQ(r.gens[kGenSampleModes], 1);    // from the instrument's global zone
    EXPECT_EQ(r.gens[kGenRootKey], 62);
    EXPECT_EQ(r.gens[kGenFilterFc], 13500);   // defaults where nothing is set
    EXPECT_EQ(r.gens[kGenScaleTuning], 100);
    const Sf2Sample& s = b.samples.at(r.sample);
    EXPECT_EQ(s.end, 100u);
    // The sample keeps the root key of its own header, 64; the zone's 62 shows up only in the
    // region's generators.
    EXPECT_EQ(s.rootKey, 64);
    EXPECT_EQ(s.correction, -7);
    EXPECT_EQ(b.sampleData.size(), 120u);
    EXPECT_EQ(b.find(0, 5), &b.presets[0]);
    // The spec leaves the bank number at 0, so program 5 exists there and not in bank 128.
    EXPECT_EQ(b.find(128, 5), nullptr);
}

TEST(Sf2, LyingBanksLeaveOutWhatTheyCannotBack) {
    struct Case {
        const char* what;
        BankSpec spec;
        bool readable;
    };
    BankSpec good;
    good.presetZones = {{{kGenInstrument, 0}}};
    good.instrumentZones = {{{kGenSampleId, 0}}};
    Case cases[] = {{"good", good, true}, {"sample past the data", good, false}, {"sample of no frames", good, false},
                    {"missing instrument", good, false}, {"missing sample", good, false}, {"loop outside", good, true}};
    // Each case starts as a copy of `good` and has one thing spoiled. The data holds 120 frames,
    // so an end of 500 lies outside it.
    cases[1].spec.sampleEnd = 500;
    cases[2].spec.sampleEnd = 0;
    cases[3].spec.presetZones = {{{kGenInstrument, 7}}};
    cases[4].spec.instrumentZones = {{{kGenSampleId, 9}}};
    // This loop starts past the sample and ends before it starts, yet the bank must stay readable.
    // The checks below then need the loop brought back to loopStart <= loopEnd <= end.
    cases[5].spec.loopStart = 5000;
    cases[5].spec.loopEnd = 1;
    for (const Case& c : cases) {
        Sf2Bank b;
        EXPECT_EQ(read(bank(c.spec), b), c.readable) << c.what;
        for (const Sf2Sample& s : b.samples) {
            EXPECT_LE(s.loopStart, s.loopEnd) << c.what;
            EXPECT_LE(s.loopEnd, s.end) << c.what;
        }
    }
    // Cut anywhere, the reading ends cleanly.
    std::vector<uint8_t> whole = bank(good);
    // Goes from no bytes to one short of the whole. The result is ignored, because the point is
    // that each call returns. Every prefix is a vector of its own, so the bytes after the cut are
    // not behind it.
    for (size_t n = 0; n < whole.size(); ++n) {
        Sf2Bank b;
        read(std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)), b);
    }
}

// The bank the player ships, where the machine has it.
TEST(Sf2, TheShippedGeneralMidiBank) {
    std::ifstream in("/usr/share/sounds/sf2/TimGM6mb.sf2", std::ios::binary);
    if (!in) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Sf2Bank b;
    ASSERT_TRUE(read(bytes, b));
    for (uint16_t program = 0; program < 128; ++program) EXPECT_NE(b.find(0, program), nullptr) << program;
    EXPECT_NE(b.find(128, 0), nullptr);  // the standard drum kit
}
