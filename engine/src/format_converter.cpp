/*
 * Pulls frames from a decoder and delivers them as 16-bit output in one of three ways: straight
 * through, with channels mapped, or mapped and resampled. configure has to set the formats before
 * produce is called. When resampling, history_ carries mapped input from one call to the next and
 * phase_ keeps the fractional read position, so consecutive blocks join without a seam. After a
 * seek, reset must drop both.
 */
#include "src/format_converter.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr int kTaps = 32;          // filter length, in input frames
constexpr int kPhases = 256;       // table resolution between two input frames
constexpr double kPi = 3.14159265358979323846;

// The extra row lets the last phase interpolate towards a following row without a bounds check.
struct SincTable {
    // kPhases + 1 rows of kTaps weights, for a cutoff relative to the input rate.
    std::vector<float> weights;
    double cutoff = 0;
};

// Sums the power series of the Bessel function I0, each term made from the one before; for the
// arguments used here, up to 8.6, the last terms are negligible.
double besselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 30; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// One table is cached per thread. The reference stays good until the same thread asks for another
// cutoff, which rebuilds the table in place.
const SincTable& tableFor(double cutoff) {
    static thread_local SincTable table;
    if (table.cutoff == cutoff && !table.weights.empty()) return table;
    table.cutoff = cutoff;
    table.weights.assign((kPhases + 1) * kTaps, 0.f);
    const double beta = 8.6;  // Kaiser window: about 90 dB of stop-band rejection
    const double norm = besselI0(beta);
    for (int phase = 0; phase <= kPhases; ++phase) {
        double frac = double(phase) / kPhases;
        double sum = 0;
        float* row = &table.weights[phase * kTaps];
        for (int tap = 0; tap < kTaps; ++tap) {
            // At phase 0 the taps lie at -15 to 16, so tap 15 sits exactly on the output point and
            // takes the sinc's limit value of 1.
            double x = tap - (kTaps / 2 - 1) - frac;  // distance from the output point
            double sinc = x == 0 ? 1 : std::sin(kPi * cutoff * x) / (kPi * cutoff * x);
            double r = x / (kTaps / 2);
            double window = std::fabs(r) >= 1 ? 0 : besselI0(beta * std::sqrt(1 - r * r)) / norm;
            row[tap] = float(sinc * window);
            sum += row[tap];
        }
        // Scaling each row to a sum of 1 keeps a constant signal at its level whatever the phase.
        for (int tap = 0; tap < kTaps; ++tap) row[tap] = float(row[tap] / sum);
    }
    return table;
}

int16_t clip16(float v) {
    long r = std::lround(v);
    return int16_t(r > 32767 ? 32767 : r < -32768 ? -32768 : r);
}

}  // namespace

void FormatConverter::configure(uint32_t inRate, uint32_t inChannels, uint32_t outRate,
                                uint32_t outChannels) {
    if (inRate == inRate_ && inChannels == inChannels_ && outRate == outRate_ &&
        outChannels == outChannels_)
        return;
    inRate_ = inRate;
    inChannels_ = inChannels;
    outRate_ = outRate;
    outChannels_ = outChannels;
    resampling_ = inRate != outRate;
    step_ = double(inRate) / outRate;
    reset();
}

void FormatConverter::reset() {
    history_.clear();
    historyStart_ = 0;
    // The filter is centred kTaps / 2 - 1 frames in: start with that much silence.
    history_.assign(size_t(kTaps / 2 - 1) * outChannels_, 0.f);
    phase_ = 0;
    inputEnded_ = false;
    // Silence pushes the last real frames through the filter; without it the output would stop 16
    // input frames short of the end.
    flushFrames_ = kTaps;
}

void FormatConverter::appendMapped(const int16_t* in, size_t frames) {
    for (size_t f = 0; f < frames; ++f) {
        const int16_t* frame = in + f * inChannels_;
        for (uint32_t c = 0; c < outChannels_; ++c) {
            float value;
            if (inChannels_ == outChannels_) {
                value = frame[c];
            } else if (inChannels_ < outChannels_) {
                // Inputs repeat in turn: mono goes to both stereo sides, and stereo fills six
                // channels as 0, 1, 0, 1, 0, 1.
                value = frame[c % inChannels_];
            } else {
                // More channels than the device: each output channel is the mean of the
                // input channels that fall on it.
                float sum = 0;
                int count = 0;
                // From six channels to two, output 0 averages inputs 0, 2 and 4, and output 1
                // averages 1, 3 and 5.
                for (uint32_t k = c; k < inChannels_; k += outChannels_, ++count) sum += frame[k];
                value = sum / count;
            }
            history_.push_back(value);
        }
    }
}

size_t FormatConverter::readMapped(Decoder& decoder, size_t frames, uint64_t& consumed) {
    raw_.resize(frames * inChannels_);
    size_t got = decoder.read(raw_.data(), frames);
    consumed += got;
    appendMapped(raw_.data(), got);
    return got;
}

size_t FormatConverter::produce(Decoder& decoder, int16_t* out, size_t frames, uint64_t& consumed) {
    if (!resampling_ && inChannels_ == outChannels_) {
        size_t got = decoder.read(out, frames);
        consumed += got;
        return got;
    }
    if (!resampling_) {
        size_t done = 0;
        while (done < frames) {
            // Without resampling history_ is only scratch space; readMapped appends, so it must be
            // emptied each time.
            history_.clear();
            size_t got = readMapped(decoder, frames - done, consumed);
            if (got == 0) break;
            for (size_t i = 0; i < history_.size(); ++i) out[done * outChannels_ + i] = clip16(history_[i]);
            done += got;
        }
        history_.clear();
        return done;
    }

    // When the rate goes down, the cutoff follows the lower output rate to prevent aliasing: 48000
    // to 44100 Hz gives a step of about 1.088 and a cutoff of about 0.873.
    const SincTable& table = tableFor(step_ > 1 ? 0.95 / step_ : 0.95);
    size_t done = 0;
    while (done < frames) {
        size_t available = history_.size() / outChannels_ - historyStart_;
        size_t first = size_t(phase_);  // left edge of the filter, relative to historyStart_
        if (first + kTaps > available) {
            // On the first call 15 silent frames are available, so want is 32 - 15 + 1024 = 1041.
            size_t want = first + kTaps - available + 1024;
            if (!inputEnded_) {
                // A short read is not taken as the end; only a read of zero frames starts the
                // flush.
                if (readMapped(decoder, want, consumed) == 0) inputEnded_ = true;
                continue;
            }
            if (flushFrames_ == 0) break;
            size_t pad = want < flushFrames_ ? want : flushFrames_;
            history_.insert(history_.end(), pad * outChannels_, 0.f);
            flushFrames_ -= pad;
            continue;
        }
        double frac = phase_ - first;
        // A fraction of 0.3 falls at 76.8, so rows 76 and 77 are blended with 0.8 of the way to
        // the second.
        int row = int(frac * kPhases);
        double between = frac * kPhases - row;
        const float* w0 = &table.weights[row * kTaps];
        const float* w1 = w0 + kTaps;
        const float* base = &history_[(historyStart_ + first) * outChannels_];
        for (uint32_t c = 0; c < outChannels_; ++c) {
            float a = 0, b = 0;
            for (int tap = 0; tap < kTaps; ++tap) {
                float sample = base[tap * outChannels_ + c];
                a += w0[tap] * sample;
                b += w1[tap] * sample;
            }
            out[done * outChannels_ + c] = clip16(float(a + (b - a) * between));
        }
        ++done;
        phase_ += step_;
        // Drop what the filter has passed, in large steps so the copying stays cheap.
        size_t passed = size_t(phase_);
        if (passed >= 4096) {
            historyStart_ += passed;
            // Only whole frames are removed, so the fractional position survives.
            phase_ -= double(passed);
            history_.erase(history_.begin(), history_.begin() + historyStart_ * outChannels_);
            historyStart_ = 0;
        }
    }
    return done;
}

}  // namespace engine
