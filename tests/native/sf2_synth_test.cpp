// The MIDI plug-in's synthesiser over a bank of one square-wave preset: what each of the
// controllers a General MIDI file uses does to the pitch, the level, the pan and the notes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "formats/sf2.h"
#include "midi/sf2_synth.h"
#include "sf2_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

constexpr uint32_t kRate = 44100;

// A square wave of 50 frames at 22,050 Hz (441 Hz) on key 69, looped, let go in 0.1 s.
Sf2Bank squareBank(uint16_t bank = 0) {
    BankSpec spec;
    spec.frames = spec.sampleEnd = 1000;
    spec.loopStart = 0;
    spec.loopEnd = 1000;
    spec.rootKey = 69;
    spec.correction = 0;
    spec.bank = bank;
    spec.program = 0;
    for (uint32_t i = 0; i < spec.frames; ++i) spec.samples.push_back(i % 50 < 25 ? 16000 : -16000);
    spec.presetZones = {{{kGenInstrument, 0}}};
    spec.instrumentZones = {{{kGenSampleModes, 1}, {kGenReleaseVolEnv, uint16_t(-3986)}, {kGenSampleId, 0}}};
    std::vector<uint8_t> bytes = testbytes::bank(spec);
    MemorySource source(ByteView(bytes.data(), bytes.size()));
    Sf2Bank out;
    EXPECT_TRUE(readSf2(source, out));
    return out;
}

SmfEvent message(uint8_t status, uint8_t data1, uint8_t data2 = 0) {
    SmfEvent e;
    e.status = status;
    e.data1 = data1;
    e.data2 = data2;
    return e;
}

struct Rendered {
    std::vector<float> frames;  // interleaved stereo
    double level(int channel) const {
        double sum = 0;
        for (size_t i = size_t(channel); i < frames.size(); i += 2) sum += double(frames[i]) * frames[i];
        return std::sqrt(sum / double(frames.size() / 2));
    }
    // Frequency of the left channel from its sign changes.
    double hertz() const {
        int changes = 0;
        for (size_t i = 2; i < frames.size(); i += 2) changes += (frames[i] > 0) != (frames[i - 2] > 0);
        return changes / 2.0 / (double(frames.size() / 2) / kRate);
    }
};

Rendered render(midi::Sf2Synth& synth, double seconds) {
    Rendered r;
    r.frames.assign(size_t(seconds * kRate) * 2, 0.0f);
    synth.render(r.frames.data(), uint32_t(r.frames.size() / 2));
    return r;
}

class Sf2Synth : public ::testing::Test {
protected:
    Sf2Bank bank = squareBank();
    midi::Sf2Synth synth{bank, kRate};
    void send(uint8_t status, uint8_t data1, uint8_t data2 = 0) { synth.play(message(status, data1, data2)); }
};

}  // namespace

TEST_F(Sf2Synth, KeysAndPitchBendWithItsRangeSetThePitch) {
    send(0x90, 69, 100);
    render(synth, 0.05);
    EXPECT_NEAR(render(synth, 0.5).hertz(), 441, 5);
    send(0x80, 69);
    send(0x90, 81, 100);  // an octave up
    render(synth, 0.05);
    EXPECT_NEAR(render(synth, 0.5).hertz(), 882, 8);
    // The default range: two semitones up at the top of the bend.
    send(0xE0, 0x7F, 0x7F);
    EXPECT_NEAR(render(synth, 0.5).hertz(), 882 * std::pow(2.0, 2 / 12.0), 10);
    // A range of twelve semitones (registered parameter 0), then controller 121 centres it.
    for (auto [number, value] : {std::pair{101, 0}, {100, 0}, {6, 12}, {38, 0}}) send(0xB0, uint8_t(number), uint8_t(value));
    EXPECT_NEAR(render(synth, 0.5).hertz(), 1764, 16);
    send(0xB0, 121, 0);
    EXPECT_NEAR(render(synth, 0.5).hertz(), 882, 8);
}

TEST_F(Sf2Synth, VolumeExpressionAndPanScaleTheLevel) {
    send(0x90, 69, 127);
    render(synth, 0.05);
    const double full = render(synth, 0.2).level(0);
    struct Case {
        uint8_t controller, value;
        double left, right;  // of the level before
    } cases[] = {
        {7, 127, 1.61, 1.61},    // volume from its default of 100 to full: (127/100)^2
        {7, 0, 0, 0},
        {7, 100, 1, 1},
        {11, 64, 0.254, 0.254},  // expression: (64/127)^2
        {11, 127, 1, 1},
        {10, 0, 1.414, 0},       // pan hard left: all of it on the left, equal power
        {10, 127, 0, 1.414},
        {10, 64, 1, 1},
    };
    for (const Case& c : cases) {
        send(0xB0, c.controller, c.value);
        Rendered r = render(synth, 0.2);
        EXPECT_NEAR(r.level(0) / full, c.left, 0.03) << int(c.controller) << " " << int(c.value);
        EXPECT_NEAR(r.level(1) / full, c.right, 0.03) << int(c.controller) << " " << int(c.value);
    }
}

TEST_F(Sf2Synth, ThePedalHoldsNotesAndTheNotesOffControllersEndThem) {
    send(0xB0, 64, 127);
    send(0x90, 69, 100);
    render(synth, 0.05);
    send(0x80, 69);
    EXPECT_GT(render(synth, 0.3).level(0), 0.01) << "held by the pedal";
    send(0xB0, 64, 0);
    render(synth, 0.15);
    EXPECT_LT(render(synth, 0.1).level(0), 1e-4) << "let go with the pedal";

    send(0x90, 69, 100);
    render(synth, 0.05);
    send(0xB0, 123, 0);  // all notes off: released
    render(synth, 0.15);
    EXPECT_LT(render(synth, 0.1).level(0), 1e-4);
    send(0x90, 69, 100);
    render(synth, 0.05);
    send(0xB0, 120, 0);  // all sound off: at once
    EXPECT_EQ(render(synth, 0.01).level(0), 0);
}

TEST_F(Sf2Synth, TheModulationWheelAddsVibrato) {
    send(0x90, 69, 100);
    render(synth, 0.05);
    auto spread = [&] {
        double low = 1e9, high = 0;
        for (int i = 0; i < 20; ++i) {
            double hz = render(synth, 0.025).hertz();
            low = std::min(low, hz), high = std::max(high, hz);
        }
        return high - low;
    };
    const double still = spread();
    send(0xB0, 1, 127);
    EXPECT_GT(spread(), still + 15);
}

TEST_F(Sf2Synth, ResetsAndSeeksRebuildTheChannels) {
    send(0xB0, 7, 0);
    send(0x90, 69, 100);
    EXPECT_EQ(render(synth, 0.05).level(0), 0);
    send(0xF0, uint8_t(SmfSystemReset::roland));  // a reset: the volume back to 100, the note gone
    send(0x90, 69, 100);
    render(synth, 0.05);
    EXPECT_GT(render(synth, 0.1).level(0), 0.01);

    // Replayed without sound, the state holds the note still down and the bend; the held
    // note then sounds at the bent pitch.
    synth.reset();
    for (SmfEvent e : {message(0xE0, 0x7F, 0x7F), message(0x90, 60, 100), message(0x90, 69, 100), message(0x80, 60)})
        synth.replay(e);
    EXPECT_EQ(render(synth, 0.05).level(0), 0);
    synth.startHeldNotes();
    render(synth, 0.05);
    EXPECT_NEAR(render(synth, 0.5).hertz(), 441 * std::pow(2.0, 2 / 12.0), 6);
}

TEST(Sf2SynthDrums, ChannelTenPlaysTheDrumBank) {
    Sf2Bank drums = squareBank(128);
    midi::Sf2Synth synth(drums, kRate);
    synth.play(message(0x90, 69, 100));  // channel 1: no melodic preset in this bank
    EXPECT_EQ(render(synth, 0.1).level(0), 0);
    synth.play(message(0x99, 69, 100));
    render(synth, 0.01);
    EXPECT_GT(render(synth, 0.1).level(0), 0.01);
}
