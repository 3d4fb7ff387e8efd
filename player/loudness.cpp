/*
 * Turns a song's loudness tags and the settings into one gain. The gain is summed in dB and
 * converted to a factor, then held down by the song's peak and by the library's limit; both steps
 * recompute the dB, so the two fields keep agreeing.
 */
#include "player/loudness.h"

#include <cmath>

namespace {

// The audio library's own limit for a channel's gain.
constexpr double kMaxFactor = 16.0;

double clampDb(int8_t db) { return db < kLoudnessMinDb ? kLoudnessMinDb : db > kLoudnessMaxDb ? kLoudnessMaxDb : db; }

// Amplitude, not power: -6 dB gives about 0.501.
double factorOf(double db) { return std::pow(10.0, db / 20); }

}  // namespace

LoudnessGain chooseLoudnessGain(const formats::Loudness& tags, const LoudnessSettings& settings, bool shuffled) {
    LoudnessGain gain;
    const int8_t mode = settings.mode == kLoudnessAuto ? (shuffled ? kLoudnessTrack : kLoudnessAlbum) : settings.mode;
    if (mode != kLoudnessTrack && mode != kLoudnessAlbum) return gain;
    gain.applied = true;
    if (!tags.any()) {
        gain.db = clampDb(settings.untaggedDb);
        gain.factor = factorOf(gain.db);
        return gain;
    }
    // Album mode with only a track gain yields false, track mode with only an album gain true. The
    // peak below follows the same choice.
    const bool album = mode == kLoudnessAlbum ? tags.albumGain.present : !tags.trackGain.present;
    const formats::LoudnessValue& db = album ? tags.albumGain : tags.trackGain;
    const formats::LoudnessValue& peak = album ? tags.albumPeak : tags.trackPeak;
    gain.tagged = true;
    gain.albumGain = album;
    gain.db = db.value + clampDb(settings.preampDb);
    gain.factor = factorOf(gain.db);
    // With +3 dB (1.4125) and a peak of 0.9 the product is 1.27, so the factor drops to 72817 /
    // 65536, about 1.1111 or +0.9 dB.
    if (peak.present && gain.factor * peak.value > 1.0) {
        // Rounded down to the mix's 16.16 steps: rounded up, the peak would pass full scale.
        gain.factor = std::floor(65536 / peak.value) / 65536;
        gain.db = 20 * std::log10(gain.factor);
        gain.capped = true;
    }
    if (gain.factor > kMaxFactor) {
        gain.factor = kMaxFactor;
        gain.db = 20 * std::log10(kMaxFactor);
    }
    return gain;
}
