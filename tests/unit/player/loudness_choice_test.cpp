// The loudness gain chosen for a song from its tags and the settings.
#include <gtest/gtest.h>

#include <cmath>

#include "player/loudness.h"

namespace {

formats::Loudness tagsOf(double trackGain, double trackPeak, double albumGain, double albumPeak) {
    // NAN leaves a value out.
    auto value = [](double v) { return std::isnan(v) ? formats::LoudnessValue() : formats::LoudnessValue{true, v, false}; };
    // The four values fill formats::Loudness by position, so its members must stay in the order
    // track gain, track peak, album gain, album peak.
    return {value(trackGain), value(trackPeak), value(albumGain), value(albumPeak)};
}

TEST(LoudnessChoice, ModesFallbacksPreampUntaggedAndThePeaksCap) {
    const formats::Loudness both = tagsOf(-6, 0.5, -3, 0.6);
    const formats::Loudness trackOnly = tagsOf(-6, 0.5, NAN, NAN);
    const formats::Loudness albumOnly = tagsOf(NAN, NAN, -3, 0.6);
    // Gains without peaks: album 9 dB plus a pre-amp of 1 must come out as the full 10 dB, since
    // there is no peak to limit it.
    const formats::Loudness noPeaks = tagsOf(8, NAN, 9, NAN);
    const formats::Loudness none;
    struct Case {
        const char* name;
        formats::Loudness tags;
        // Given as mode, pre-amp and gain for untagged songs. The last two exclude each other:
        // {track, 4, -9} on a -6 dB tag gives -6 + 4 = -2, and an untagged song with {album, 7,
        // -5} gives -5.
        LoudnessSettings settings;
        bool shuffled;
        bool applied;
        double db;
        bool capped;
    };
    // A peak of 0.5 leaves room for a factor of 1 / 0.5 = 2, about 6.02 dB. The tag's -6 with a
    // pre-amp of 15 asks for 9 dB and is held there.
    const double capAtHalf = 20 * std::log10(2.0);  // peak 0.5
    const Case cases[] = {
        {"off", both, {kLoudnessOff, 5, 5}, false, false, 0, false},
        {"a mode of no meaning", both, {9, 0, 0}, false, false, 0, false},
        {"track", both, {kLoudnessTrack, 0, 0}, false, true, -6, false},
        {"album", both, {kLoudnessAlbum, 0, 0}, false, true, -3, false},
        {"auto in list order is album", both, {kLoudnessAuto, 0, 0}, false, true, -3, false},
        {"auto shuffled is track", both, {kLoudnessAuto, 0, 0}, true, true, -6, false},
        {"album falls back to track", trackOnly, {kLoudnessAlbum, 0, 0}, false, true, -6, false},
        {"track falls back to album", albumOnly, {kLoudnessTrack, 0, 0}, false, true, -3, false},
        {"pre-amp", both, {kLoudnessTrack, 4, -9}, false, true, -2, false},
        {"pre-amp up to the peak", both, {kLoudnessTrack, 15, 0}, false, true, capAtHalf, true},
        {"pre-amp beyond its range", both, {kLoudnessTrack, 100, 0}, false, true, capAtHalf, true},
        {"no peak: no cap", noPeaks, {kLoudnessAlbum, 1, 0}, false, true, 10, false},
        {"untagged", none, {kLoudnessAlbum, 7, -5}, false, true, -5, false},
        {"untagged beyond its range", none, {kLoudnessTrack, 0, -128}, false, true, -15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoudnessGain g = chooseLoudnessGain(c.tags, c.settings, c.shuffled);
        EXPECT_EQ(g.applied, c.applied);
        EXPECT_EQ(g.capped, c.capped);
        EXPECT_NEAR(g.db, c.db, 1e-3);
        // When no gain is applied, db is 0 and the factor must be 1, so the factor can be used
        // without looking at the flag first.
        EXPECT_NEAR(g.factor, std::pow(10.0, c.db / 20), 1e-4);
        EXPECT_EQ(g.tagged, c.applied && c.tags.any());
    }
}

TEST(LoudnessChoice, AFullScalePeakWithSixDbMoreStaysAtFullScale) {
    // 6 dB from the tag and 6 from the pre-amp make a factor of about 3.98, which passes full
    // scale even at the lowest peak here: 3.98 x 0.333 is about 1.33.
    for (double peak : {1.0, 0.7, 0.333, 1.5}) {
        SCOPED_TRACE(peak);
        const LoudnessGain g = chooseLoudnessGain(tagsOf(6, peak, 6, peak), {kLoudnessTrack, 6, 0}, false);
        EXPECT_TRUE(g.capped);
        // In the mix's 16.16 steps the product never passes 1.
        const double fixed = std::floor(double(float(g.factor)) * 65536 + 0.5) / 65536;
        // Rounding to the nearest step can go over: 65536 / 0.7 is 93622.86, and step 93623 times
        // 0.7 is just above 65536. The chosen factor has to lie low enough to land on step 93622.
        EXPECT_LE(fixed * peak, 1.0);
        // The cap may not give away more than it must: one step lost at a peak of 1.5 costs 1.5 /
        // 65536, still within the 2 / 65536 allowed here.
        EXPECT_GT(fixed * peak, 1.0 - 1.0 / 32768);
    }
}

}  // namespace
