// A General MIDI synthesiser over a SoundFont 2 bank: sixteen channels of MIDI state and
// a fixed pool of voices, each a sample of the bank played at its pitch through the
// bank's volume envelope, low-pass filter and pan. It renders stereo floats at one rate.
//
// Seeking replays a sequence's events without sound (replay) and then starts the notes
// that were held at that point (startHeldNotes), so a seek lands with every controller,
// program and pedal as they were.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/sf2.h"
#include "formats/smf.h"

namespace midi {

class Sf2Synth {
public:
    static constexpr int kChannels = 16;
    static constexpr int kMaxVoices = 256;

    Sf2Synth(const formats::Sf2Bank& bank, uint32_t rate);

    // Every channel to its power-on state, every voice silenced.
    void reset();
    void play(const formats::SmfEvent& event);
    // As play, but only the channels' state and which notes are held change.
    void replay(const formats::SmfEvent& event);
    void startHeldNotes();
    // Adds frames frames of interleaved stereo to out.
    void render(float* out, uint32_t frames);

private:
    struct Channel {
        uint8_t program = 0;
        uint8_t bank = 0;
        uint8_t volume = 100, expression = 127, pan = 64, modulation = 0;
        bool sustain = false;
        int pitchBend = 8192;
        int bendRangeCents = 200;
        uint8_t rpnHigh = 127, rpnLow = 127;
        bool drums = false;
        // Velocity of each held key (0: not held); sustained: released while the pedal was down.
        uint8_t held[128] = {};
        bool sustained[128] = {};
    };

    // A triangle between -1 and 1 after a delay, as the format's LFOs are.
    struct Lfo {
        uint32_t delay = 0;
        double phase = 0, step = 0;  // cycles, cycles a frame
        double value() const;
        void advance(uint32_t frames);
    };

    // Delay, attack, hold, decay to the sustain level, and release once let go. The value
    // runs linearly between 0 and 1; the volume envelope reads it on the format's decibel
    // scale after the attack.
    struct Envelope {
        enum Stage : uint8_t { delay, attack, hold, decay, sustain, release, done };
        Stage stage = delay;
        uint32_t stageLeft = 0;
        float value = 0;
        uint32_t attackFrames = 0, holdFrames = 0;
        float decayRate = 0, sustainValue = 1, releaseRate = 0;
        void advance(uint32_t frames);
        void letGo() { stage = release; }
    };

    // A two-pole low-pass filter.
    struct LowPass {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        void set(double cutoffCents, double q, uint32_t rate);
        float process(float x);
    };

    struct Voice {
        bool active = false;
        uint8_t channel = 0, key = 0, velocity = 0;
        bool released = false, sustained = false;
        uint32_t age = 0;
        int exclusiveClass = 0;
        double position = 0;     // frames into the sample data
        double baseStep = 1;     // per output frame, before the bend and the modulations
        uint32_t end = 0, loopStart = 0, loopEnd = 0;
        int loopMode = 0;        // 0 none, 1 always, 3 until released
        float gain = 0;          // attenuation and velocity
        float pan = 0;           // the bank's, -500 to 500
        Envelope volume, modulationEnvelope;
        Lfo vibrato, modulation;
        // What the modulation sources move: cents of pitch and of cutoff, centibels of volume.
        float vibratoToPitch = 0, modulationToPitch = 0, modulationToVolume = 0, modulationToCutoff = 0;
        float envelopeToPitch = 0, envelopeToCutoff = 0;
        bool filtered = false;
        float cutoffCents = 13500, filterQ = 0.7071f, filterSetAt = 13500;
        LowPass filter;
    };

    void apply(const formats::SmfEvent& event, bool sounding);
    void channelMessage(const formats::SmfEvent& event, bool sounding);
    void controlChange(int channel, uint8_t number, uint8_t value, bool sounding);
    void noteOn(int channel, uint8_t key, uint8_t velocity);
    void noteOff(int channel, uint8_t key);
    void releaseSustained(int channel);
    void resetControllers(Channel& c);
    void startVoice(int channel, uint8_t key, uint8_t velocity, const formats::Sf2Region& region);
    Voice& freeVoice();
    void release(Voice& v);
    void setup(Voice& v, const formats::Sf2Region& region);
    void renderVoice(Voice& v, float* out, uint32_t frames);
    double bendFactor(int channel) const;

    const formats::Sf2Bank& bank_;
    uint32_t rate_;
    Channel channels_[kChannels];
    std::vector<Voice> voices_;
    uint32_t clock_ = 0;
};

}  // namespace midi
