/*
 * Renders SoundFont 2 notes as a fixed pool of voices, each stepping through a bank sample with
 * its own envelopes, oscillators and filter. Events change per-channel state and, when sounding,
 * start, cut or release voices; rendering then adds the active voices into the caller's stereo
 * buffer. For a seek the order is reset, replay of the earlier events, then the start of held
 * notes, because replay records keys and controllers without starting voices. A voice's envelope
 * holds linear amplitude during attack but a decibel scale afterwards, and release and rendering
 * both depend on that switch. The exponential curves needed while rendering come from interpolated
 * tables shared by the synths.
 */
#include "midi/sf2_synth.h"

#include <algorithm>
#include <cmath>

namespace midi {

using formats::Sf2Region;
using formats::SmfEvent;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kDrumChannel = 9;
constexpr uint16_t kDrumBank = 128;
// The bank's attenuations are read at 0.4 of their value, as the cards the format was
// made for (and the reference synthesiser) read them.
constexpr double kAttenuationScale = 0.4;
// Full scale of the volume envelope in centibels.
constexpr double kEnvelopeRange = 960;
// A bank's tuning may ask for any step through its sample; past these it is no pitch.
constexpr double kMinStep = 1.0 / 4096, kMaxStep = 1024;

// 1200 timecents double the time: 0 gives 1 second, -1200 half a second. The clamp, from about 1
// ms to 102 s, also bounds sums that key scaling has pushed out of range.
double timecentsToSeconds(int timecents) { return std::pow(2.0, std::clamp(timecents, -12000, 8000) / 1200.0); }

// The cap lies below 2^32, so a long time at a high rate still converts to a defined uint32_t.
uint32_t framesOf(double seconds, uint32_t rate) { return uint32_t(std::min(seconds * rate, 4e9)); }

// The square law of the format's default modulators for velocity, volume and expression.
float concave(uint8_t value) { return float(value) * value / (127.0f * 127.0f); }

// The two curves every voice reads every few frames, as tables: the library's pow costs
// more than the rest of a voice's work under 32-bit Windows.
class Curves {
public:
    Curves() {
        for (int i = 0; i < kGainSteps; ++i) gain_[i] = float(std::pow(10.0, -i / double(kGainPerCentibel) / 200.0));
        for (int i = 0; i <= 1200; ++i) octave_[i] = std::pow(2.0, i / 1200.0);
    }
    // 10 to the power of -centibels / 200: attenuation as a gain.
    float gain(double centibels) const {
        // A negative attenuation is a boost, taken as the reciprocal: -60 centibels gives about
        // 1.995. The table never reaches zero, so the division stays finite.
        if (centibels < 0) return 1.0f / gain(-centibels);
        double at = centibels * kGainPerCentibel;
        // Returning the last entry here keeps i + 1 inside the table below.
        if (at >= kGainSteps - 1) return gain_[kGainSteps - 1];
        int i = int(at);
        return gain_[i] + (gain_[i + 1] - gain_[i]) * float(at - i);
    }
    // 2 to the power of cents / 1200: a pitch change as a ratio.
    double ratio(double cents) const {
        // Rounding down leaves a non-negative remainder for negative cents too: -100 becomes
        // octave -1 and 1100 cents within it, so 1.888 halved, about 0.944.
        double octaves = std::floor(cents / 1200.0);
        double within = cents - octaves * 1200.0;
        // Rounding can make the remainder exactly 1200; the limit keeps i + 1 on the last entry.
        int i = std::min(int(within), 1199);
        double r = octave_[i] + (octave_[i + 1] - octave_[i]) * (within - i);
        return std::ldexp(r, int(std::clamp(octaves, -60.0, 60.0)));
    }

private:
    static constexpr int kGainPerCentibel = 4;
    static constexpr int kGainSteps = 1441 * kGainPerCentibel;  // down to 144 dB
    float gain_[kGainSteps];
    double octave_[1201];
};

const Curves curves;

float centibelsToGain(double centibels) { return curves.gain(centibels); }

}  // namespace

Sf2Synth::Sf2Synth(const formats::Sf2Bank& bank, uint32_t rate) : bank_(bank), rate_(rate), voices_(kMaxVoices) {
    reset();
}

// Voices are cut at once, without a release. The drum flag has to be set again because the
// assignment before it replaces the whole channel.
void Sf2Synth::reset() {
    for (int i = 0; i < kChannels; ++i) {
        channels_[i] = Channel();
        channels_[i].drums = i == kDrumChannel;
    }
    for (Voice& v : voices_) v.active = false;
}

// Clears the pedal flag but leaves notes it was holding alone, so the caller must follow with
// releaseSustained. Parameter number 127/127 selects nothing, which makes later data entry ignored
// until a parameter is chosen again.
void Sf2Synth::resetControllers(Channel& c) {
    // Volume, pan and programs stay, as the recommended practice for controller 121 says.
    c.expression = 127;
    c.modulation = 0;
    c.sustain = false;
    c.pitchBend = 8192;
    c.rpnHigh = c.rpnLow = 127;
}

void Sf2Synth::play(const SmfEvent& event) { apply(event, true); }

// Keeps the record of held keys, pedal and controllers up to date but starts no voice, so a long
// stretch of events costs no rendering.
void Sf2Synth::replay(const SmfEvent& event) { apply(event, false); }

void Sf2Synth::apply(const SmfEvent& event, bool sounding) {
    // The resets (General MIDI, GS, XG) all return every channel to its power-on state.
    if (event.status == 0xF0) {
        reset();
    } else {
        channelMessage(event, sounding);
    }
}

// Expects replay to have filled in the held keys. The notes begin at the start of their samples
// and envelopes, not at the point they would have reached by now.
void Sf2Synth::startHeldNotes() {
    for (int ch = 0; ch < kChannels; ++ch) {
        Channel& c = channels_[ch];
        for (int key = 0; key < 128; ++key) {
            if (!c.held[key]) continue;
            uint8_t velocity = c.held[key];
            bool wasSustained = c.sustained[key];
            noteOn(ch, uint8_t(key), velocity);
            // A key is marked sustained only while its pedal is down, so this note-off marks the
            // new voices for the pedal instead of releasing them.
            if (wasSustained) noteOff(ch, uint8_t(key));
        }
    }
}

// The held and sustained tables are updated whether or not the event sounds, since startHeldNotes
// rebuilds from them. data1 indexes them unchecked and must be below 128.
void Sf2Synth::channelMessage(const SmfEvent& event, bool sounding) {
    int ch = event.status & 0x0F;
    Channel& c = channels_[ch];
    switch (event.status & 0xF0) {
    case 0x90:
        // A note-on with velocity 0 is a note-off, which also leaves 0 free to mean "not held" in
        // the table.
        if (event.data2 != 0) {
            c.held[event.data1] = event.data2;
            // A key struck again under the pedal is down once more, so lifting the pedal must not
            // clear it.
            c.sustained[event.data1] = false;
            if (sounding) noteOn(ch, event.data1, event.data2);
            break;
        }
        [[fallthrough]];
    case 0x80:
        if (c.held[event.data1] && c.sustain) {
            c.sustained[event.data1] = true;
        } else {
            c.held[event.data1] = 0;
        }
        if (sounding) noteOff(ch, event.data1);
        break;
    case 0xB0:
        controlChange(ch, event.data1, event.data2, sounding);
        break;
    case 0xC0:
        // Read at the next note-on; voices already sounding keep the region they were set up from.
        c.program = event.data1;
        break;
    case 0xE0:
        // Two seven-bit halves, low one first: 0 and 64 give 8192, the centre.
        c.pitchBend = event.data1 | event.data2 << 7;
        break;
    default:
        break;  // aftertouch: the bank's default modulators give it no effect
    }
}

void Sf2Synth::controlChange(int ch, uint8_t number, uint8_t value, bool sounding) {
    Channel& c = channels_[ch];
    switch (number) {
    case 0: c.bank = value; break;
    case 1: c.modulation = value; break;
    case 7: c.volume = value; break;
    case 10: c.pan = value; break;
    case 11: c.expression = value; break;
    case 64:
        c.sustain = value >= 64;
        if (!c.sustain) releaseSustained(ch);
        break;
    case 100: c.rpnLow = value; break;
    case 101: c.rpnHigh = value; break;
    case 6:
        // Parameter 0 is the bend range. This sets whole semitones and keeps the cents: 12 over a
        // range of 250 gives 1250; controller 38 replaces the cents alone.
        if (c.rpnHigh == 0 && c.rpnLow == 0) c.bendRangeCents = value * 100 + c.bendRangeCents % 100;
        break;
    case 38:
        if (c.rpnHigh == 0 && c.rpnLow == 0) c.bendRangeCents = c.bendRangeCents / 100 * 100 + std::min<int>(value, 99);
        break;
    // The pedal flag falls first, then the notes it held are let go.
    case 121: resetControllers(c); releaseSustained(ch); break;
    case 120:
    case 123:
        // Cleared before the sounding check, so that notes ended here during a replay are not
        // started again after a seek.
        std::fill(std::begin(c.held), std::end(c.held), uint8_t(0));
        std::fill(std::begin(c.sustained), std::end(c.sustained), false);
        if (!sounding) break;
        for (Voice& v : voices_)
            if (v.active && v.channel == ch) {
                if (number == 120) {
                    v.active = false;
                } else {
                    // Released directly, even with the pedal down, unlike an ordinary note-off.
                    release(v);
                }
            }
        break;
    default: break;
    }
}

// Lets go what only the pedal was holding, in the key tables for a later seek and in the voices
// for what sounds now. Keys still down are not marked sustained and play on.
void Sf2Synth::releaseSustained(int ch) {
    Channel& c = channels_[ch];
    for (int key = 0; key < 128; ++key)
        if (c.sustained[key]) {
            c.sustained[key] = false;
            c.held[key] = 0;
        }
    for (Voice& v : voices_)
        if (v.active && v.channel == ch && v.sustained) {
            v.sustained = false;
            release(v);
        }
}

void Sf2Synth::noteOn(int ch, uint8_t key, uint8_t velocity) {
    Channel& c = channels_[ch];
    const formats::Sf2Preset* preset =
        c.drums ? bank_.find(kDrumBank, c.program) : bank_.find(c.bank, c.program);
    // A missing drum kit falls back to kit 0, a missing melodic variation to the same program in
    // bank 0. If that is absent too, the note stays silent.
    if (!preset) preset = c.drums ? bank_.find(kDrumBank, 0) : bank_.find(0, c.program);
    if (!preset) return;
    for (const Sf2Region& region : preset->regions) {
        if (key < region.keyLow || key > region.keyHigh || velocity < region.velLow || velocity > region.velHigh)
            continue;
        int exclusive = region.gens[formats::kGenExclusiveClass];
        if (exclusive)
            for (Voice& v : voices_)
                if (v.active && v.channel == ch && v.exclusiveClass == exclusive) v.active = false;
        startVoice(ch, key, velocity, region);
    }
}

// Ends or marks all unreleased voices of the key, since one note may have started several, one for
// each matching region.
void Sf2Synth::noteOff(int ch, uint8_t key) {
    bool pedal = channels_[ch].sustain;
    for (Voice& v : voices_) {
        if (!v.active || v.channel != ch || v.key != key || v.released) continue;
        if (pedal) {
            v.sustained = true;
        } else {
            release(v);
        }
    }
}

Sf2Synth::Voice& Sf2Synth::freeVoice() {
    Voice* best = nullptr;
    for (Voice& v : voices_) {
        if (!v.active) return v;
        // Steal the quietest released voice, else the oldest.
        if (!best || (v.released && (!best->released || v.volume.value < best->volume.value)) ||
            (v.released == best->released && !v.released && v.age < best->age))
            best = &v;
    }
    // With no idle voice the chosen one is overwritten by startVoice without a fade. Quietness is
    // judged by the volume envelope alone, not by velocity or channel volume.
    return *best;
}

void Sf2Synth::startVoice(int ch, uint8_t key, uint8_t velocity, const Sf2Region& region) {
    Voice& v = freeVoice();
    v = Voice();
    // Set before setup, which may clear it again for a sample too short to play.
    v.active = true;
    v.channel = uint8_t(ch);
    v.key = key;
    v.velocity = velocity;
    v.age = clock_++;
    v.exclusiveClass = region.gens[formats::kGenExclusiveClass];
    setup(v, region);
}

// Turns the region's generators into per-frame values once, so that rendering need not read them
// again. region.sample must be a valid index into the bank's samples.
void Sf2Synth::setup(Voice& v, const Sf2Region& region) {
    using namespace formats;
    const int16_t* g = region.gens;
    const Sf2Sample& s = bank_.samples[region.sample];
    const int64_t size = int64_t(bank_.sampleData.size());
    // Coarse offsets count 32768 samples each: base 1000 with fine -20 and coarse 1 gives 33748.
    // The sum is 64-bit and clamped to the data, so bad offsets cannot wrap.
    auto offset = [&](uint32_t base, int fine, int coarse) {
        return std::clamp<int64_t>(int64_t(base) + g[fine] + int64_t(g[coarse]) * 32768, 0, size);
    };
    int64_t start = offset(s.start, kGenStartOffset, kGenStartCoarseOffset);
    // These clamps establish start <= loopStart <= loopEnd <= end <= size, which renderVoice
    // relies on to index the data without checks.
    int64_t end = std::max(offset(s.end, kGenEndOffset, kGenEndCoarseOffset), start);
    int64_t loopStart = std::clamp(offset(s.loopStart, kGenLoopStartOffset, kGenLoopStartCoarseOffset), start, end);
    int64_t loopEnd = std::clamp(offset(s.loopEnd, kGenLoopEndOffset, kGenLoopEndCoarseOffset), loopStart, end);
    v.position = double(start);
    v.end = uint32_t(end);
    v.loopStart = uint32_t(loopStart);
    v.loopEnd = uint32_t(loopEnd);
    int mode = g[kGenSampleModes] & 3;
    // Mode 1 loops throughout, mode 3 until release; anything else, or a loop under two samples,
    // plays straight through.
    v.loopMode = (mode == 1 || mode == 3) && loopEnd - loopStart >= 2 ? mode : 0;
    if (end - start < 2) v.active = false;

    // A region may fix the key used for pitch and envelope times. v.key keeps the key played, so
    // that its note-off still finds the voice.
    int key = g[kGenKeynum] >= 0 && g[kGenKeynum] <= 127 ? g[kGenKeynum] : v.key;
    int velocity = g[kGenVelocity] >= 1 && g[kGenVelocity] <= 127 ? g[kGenVelocity] : v.velocity;
    int root = g[kGenRootKey] >= 0 && g[kGenRootKey] <= 127 ? g[kGenRootKey] : s.rootKey;
    double cents = double(key - root) * g[kGenScaleTuning] + g[kGenCoarseTune] * 100.0 + g[kGenFineTune] + s.correction;
    // Sample positions per output frame. Twelve keys above the root at 100 cents per key doubles
    // the pitch; with a 22050 Hz sample at 44100 Hz output the step is then 1.0.
    v.baseStep = std::clamp(std::pow(2.0, std::clamp(cents, -24000.0, 24000.0) / 1200.0) * s.rate / rate_, kMinStep, kMaxStep);

    double attenuation = std::max(0, int(g[kGenAttenuation])) * kAttenuationScale;
    v.gain = centibelsToGain(attenuation) * concave(uint8_t(velocity));
    v.pan = float(std::clamp<int>(g[kGenPan], -500, 500));

    // The two envelopes share their layout: delay, attack, hold, decay, sustain, release
    // from the first generator on, then the keys' effect on hold and decay.
    auto envelope = [&](int first) {
        Envelope e;
        e.stageLeft = framesOf(timecentsToSeconds(g[first]), rate_);
        e.attackFrames = framesOf(timecentsToSeconds(g[first + 1]), rate_);
        // Key 60 is the neutral point: with a scaling of 100, key 72 takes off 1200 timecents and
        // halves the hold.
        e.holdFrames = framesOf(timecentsToSeconds(g[first + 2] + (60 - key) * g[first + 6]), rate_);
        // The time is for the whole scale, not for the way to the sustain level: a one-second
        // decay to a sustain of 0.5 arrives after half a second.
        e.decayRate = float(1.0 / std::max(1.0, timecentsToSeconds(g[first + 3] + (60 - key) * g[first + 7]) * rate_));
        // Centibels of attenuation for the volume envelope, tenths of a percent for the other:
        // both read as a thousandth off full scale.
        e.sustainValue = float(std::clamp(1.0 - 0.001 * g[first + 4], 0.0, 1.0));
        e.releaseRate = float(1.0 / std::max(1.0, timecentsToSeconds(g[first + 5]) * rate_));
        return e;
    };
    v.volume = envelope(kGenDelayVolEnv);
    v.modulationEnvelope = envelope(25);

    auto lfo = [&](int delayGen, int frequencyGen) {
        Lfo l;
        l.delay = framesOf(timecentsToSeconds(g[delayGen]), rate_);
        // In cycles per output frame, where 0 cents stands for 8.176 Hz.
        l.step = 8.176 * std::pow(2.0, std::clamp<int>(g[frequencyGen], -16000, 4500) / 1200.0) / rate_;
        return l;
    };
    v.vibrato = lfo(23, 24);
    v.modulation = lfo(21, 22);
    v.modulationToPitch = g[5];
    v.vibratoToPitch = g[6];
    v.envelopeToPitch = g[7];
    v.modulationToCutoff = g[10];
    v.envelopeToCutoff = g[11];
    v.modulationToVolume = g[13];

    v.cutoffCents = g[kGenFilterFc];
    v.filterQ = float(std::max(0.7071, std::pow(10.0, std::clamp<int>(g[kGenFilterQ], 0, 960) / 200.0)));
    // The filter is skipped only if the cutoff starts at the top and nothing can lower it. A
    // positive envelope amount only raises it, but an oscillator swings both ways, so any amount
    // from it counts.
    v.filtered = v.cutoffCents < 13500 || v.envelopeToCutoff < 0 || v.modulationToCutoff != 0;
    v.filter.set(v.cutoffCents, v.filterQ, rate_);
    v.filterSetAt = v.cutoffCents;
}

void Sf2Synth::release(Voice& v) {
    if (v.released) return;
    v.released = true;
    v.sustained = false;
    Envelope& e = v.volume;
    if (e.stage <= Envelope::attack) {
        // Carry the attack's linear amplitude over into the envelope's decibel scale.
        double amplitude = e.stage == Envelope::delay ? 0 : std::max(double(e.value), 1e-6);
        // Amplitude 0.5 is -60.2 centibels, so the value becomes about 0.937, which renderVoice
        // turns back into 0.5. Without this the level would jump at release. A voice still in its
        // delay gets 0 and ends at the next step.
        e.value = float(std::max(0.0, 1.0 + 200.0 * std::log10(amplitude) / kEnvelopeRange));
    }
    e.letGo();
    // Needs no conversion: this envelope's value is used linearly in all its stages.
    v.modulationEnvelope.letGo();
}

// A triangle shifted by a quarter cycle, so that it leaves the delay at 0 without a jump: phase
// 0.25 gives 1 and phase 0.75 gives -1.
double Sf2Synth::Lfo::value() const {
    if (delay) return 0;
    double p = phase + 0.25;  // from 0 up to 1, down to -1 and back
    p -= std::floor(p);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

void Sf2Synth::Lfo::advance(uint32_t frames) {
    // Only frames left after the delay move the phase: a delay of 3 in a step of 8 advances it by
    // 5.
    uint32_t waiting = std::min(delay, frames);
    delay -= waiting;
    phase += step * (frames - waiting);
    phase -= std::floor(phase);
}

void Sf2Synth::Envelope::advance(uint32_t frames) {
    while (frames > 0 && stage != done) {
        // Delay, attack and hold count frames, and what one leaves over goes on into the next
        // within the same call. The comparison depends on the order of the stage values.
        if (stage <= hold) {
            uint32_t take = std::min(frames, stageLeft);
            stageLeft -= take;
            frames -= take;
            if (stage == attack) value = 1.0f - float(stageLeft) / float(attackFrames);
            if (stageLeft > 0) break;
            stage = Stage(stage + 1);
            // After the hold this count is meaningless, but decay and the later stages do not read
            // it.
            stageLeft = stage == attack ? attackFrames : holdFrames;
            if (stage == hold) value = 1;
        } else if (stage == decay) {
            value -= decayRate * float(frames);
            if (value <= sustainValue) {
                value = sustainValue;
                stage = sustain;
            }
            frames = 0;
        } else if (stage == sustain) {
            frames = 0;
        } else {
            value -= releaseRate * float(frames);
            if (value <= 0) {
                value = 0;
                // Decay to a sustain of 0 does not end the envelope; it gets here only through
                // release.
                stage = done;
            }
            frames = 0;
        }
    }
}

void Sf2Synth::LowPass::set(double cutoffCents, double q, uint32_t rate) {
    // The second limit keeps the cutoff below half the output rate, where the formula would break
    // down: at 44100 Hz it stops at 19845 Hz.
    double hz = std::min(8.176 * std::pow(2.0, std::min(cutoffCents, 13500.0) / 1200.0), 0.45 * rate);
    double w = 2 * kPi * hz / rate, alpha = std::sin(w) / (2 * q), cosine = std::cos(w), a0 = 1 + alpha;
    // Scaled by a0 so that very low frequencies pass at gain 1. The filter's history is left
    // alone, which lets the cutoff move during a note.
    b0 = float((1 - cosine) / 2 / a0);
    b1 = float((1 - cosine) / a0);
    b2 = b0;
    a1 = float(-2 * cosine / a0);
    a2 = float((1 - alpha) / a0);
}

float Sf2Synth::LowPass::process(float x) {
    float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

double Sf2Synth::bendFactor(int ch) const {
    const Channel& c = channels_[ch];
    // With a range of 200 cents, a wheel at 0 gives -200 cents and 8192 gives a factor of 1.
    return curves.ratio((c.pitchBend - 8192) / 8192.0 * c.bendRangeCents);
}

// Adds to the buffer, which the caller must have cleared. Channel controllers are read once per
// call, so an event takes effect on time only if the caller ends the block at it, as MidiSource
// does.
void Sf2Synth::render(float* out, uint32_t frames) {
    for (Voice& v : voices_)
        if (v.active) renderVoice(v, out, frames);
}

void Sf2Synth::renderVoice(Voice& v, float* out, uint32_t frames) {
    // Envelopes, LFOs, pitch and cutoff move in steps of this many frames: their curves cost powers.
    constexpr uint32_t kControlFrames = 8;
    const int16_t* data = bank_.sampleData.data();
    const Channel& c = channels_[v.channel];
    const double step = v.baseStep * bendFactor(v.channel);
    const double pan = std::clamp(v.pan + (c.pan - 64) / 64.0 * 500.0, -500.0, 500.0);
    // Maps -500..500 to a quarter circle, so left and right keep constant power: the centre gives
    // each side about 0.707.
    const float angle = float((pan + 500.0) / 1000.0 * kPi / 2);
    const float gain = v.gain * concave(c.volume) * concave(c.expression) / 32768.0f;
    const float left = gain * std::cos(angle), right = gain * std::sin(angle);
    const double wheelCents = c.modulation * 50.0 / 127.0;
    float level = 0;
    double advance = step;
    for (uint32_t i = 0; i < frames; ++i) {
        if (i % kControlFrames == 0) {
            Envelope& e = v.volume;
            // Checked before any output of this step; going inactive returns the voice to the
            // pool.
            if (e.stage == Envelope::done) {
                v.active = false;
                return;
            }
            // Attack is linear amplitude, the later stages a fraction of 960 centibels: 0.5 there
            // means 480 centibels down, a gain of about 0.004.
            level = e.stage == Envelope::delay    ? 0.0f
                    : e.stage == Envelope::attack ? e.value
                                                  : centibelsToGain((1.0 - e.value) * kEnvelopeRange);
            double vibrato = v.vibrato.value(), modulation = v.modulation.value();
            double envelope = v.modulationEnvelope.value;
            double cents = vibrato * (v.vibratoToPitch + wheelCents) + modulation * v.modulationToPitch +
                           envelope * v.envelopeToPitch;
            advance = cents != 0 ? step * curves.ratio(cents) : step;
            if (v.modulationToVolume != 0) level *= centibelsToGain(-modulation * v.modulationToVolume);
            if (v.filtered && (v.envelopeToCutoff != 0 || v.modulationToCutoff != 0)) {
                // A cent or two is not heard; new coefficients each time would cost the most.
                float cutoff = float(v.cutoffCents + envelope * v.envelopeToCutoff + modulation * v.modulationToCutoff);
                if (std::fabs(cutoff - v.filterSetAt) >= 2) {
                    v.filter.set(cutoff, v.filterQ, rate_);
                    v.filterSetAt = cutoff;
                }
            }
            // The last step of a call may be shorter: 20 frames advance by 8, 8 and 4, so envelope
            // time does not depend on how calls are cut.
            uint32_t span = std::min(kControlFrames, frames - i);
            e.advance(span);
            v.modulationEnvelope.advance(span);
            v.vibrato.advance(span);
            v.modulation.advance(span);
        }
        uint32_t index = uint32_t(v.position);
        float fraction = float(v.position - index);
        bool looping = v.loopMode == 1 || (v.loopMode == 3 && !v.released);
        uint32_t next = index + 1;
        // Interpolates across the seam: in a loop from 100 to 200, sample 199 blends into sample
        // 100.
        if (looping && next >= v.loopEnd) next = v.loopStart + (next - v.loopEnd);
        float a = data[index], b = next < v.end ? data[next] : 0.0f;
        float sample = a + (b - a) * fraction;
        if (v.filtered) sample = v.filter.process(sample);
        sample *= level;
        out[2 * i] += sample * left;
        out[2 * i + 1] += sample * right;
        v.position += advance;
        if (looping) {
            // The remainder keeps the fraction and copes with a step longer than the loop: 205.5
            // in a loop from 100 to 200 goes to 105.5.
            if (v.position >= v.loopEnd)
                v.position = v.loopStart + std::fmod(v.position - v.loopStart, double(v.loopEnd - v.loopStart));
        } else if (v.position >= v.end - 1.0) {
            v.active = false;
            return;
        }
    }
}

}  // namespace midi
