/*
 * Tests loudness values at three levels: the text of one number, a named tag item, and a whole
 * file. The text tests compare parsed gains and peaks with tables. The item test feeds one
 * Loudness through a run of calls, since what an earlier call stored decides what a later one may
 * change. The file tests read prepared fixtures from disk and expect the same values whichever tag
 * format carries them.
 */
#include "formats/loudness_tags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/file_loudness.h"
#include "formats/vorbis_comment.h"

namespace {

using formats::Loudness;

TEST(LoudnessTags, GainPeakAndR128TextsAsTaggersWriteThem) {
    struct Case {
        const char* text;
        bool gainOk;
        double gain;
        bool peakOk;
        double peak;
    };
    // Each text goes through both parsers, which differ on sign and zero: a gain may be negative
    // or 0, a peak must be above 0. Thus "+3.5 dB" passes as both, and "-0.00 dB" only as a gain.
    const Case cases[] = {
        {"-7.12 dB", true, -7.12, false, 0},
        {"+3.5 dB", true, 3.5, true, 3.5},
        {"  -6,25dB", true, -6.25, false, 0},
        {"0.988525", true, 0.988525, true, 0.988525},
        {"1", true, 1, true, 1},
        {".5", true, 0.5, true, 0.5},
        {"-0.00 dB", true, 0, false, 0},
        {"12.3 junk 45", true, 12.3, true, 12.3},
        {"dB", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"+", false, 0, false, 0},
        {"nan", false, 0, false, 0},
        {"inf dB", false, 0, false, 0},
        {"99 dB", false, 0, false, 0},     // no tagger writes such a gain
        {"-64.5 dB", false, 0, false, 0},
        {"0", true, 0, false, 0},          // a peak of nothing is no peak
        {"999999999999999999999999999999", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 42, so a parser that reports success without storing a value is caught.
        double gain = 42, peak = 42;
        EXPECT_EQ(formats::parseGainText(c.text, gain), c.gainOk);
        if (c.gainOk) EXPECT_NEAR(gain, c.gain, 1e-9);
        EXPECT_EQ(formats::parsePeakText(c.text, peak), c.peakOk);
        if (c.peakOk) EXPECT_NEAR(peak, c.peak, 1e-9);
    }
    // R128: 1/256 dB against -23 LUFS, so 5 dB more in ReplayGain's terms.
    struct R128Case {
        const char* text;
        bool ok;
        double gain;
    };
    // Worked through: -2816 / 256 is -11, and 5 more gives -6. 40000 fails because it doesn't fit
    // a signed 16-bit number, while 32767 passes although it gives about 133 dB, so the limit on
    // gain texts doesn't apply here. The first element names its type so that the rest can be
    // plain braces.
    for (const R128Case& c : {R128Case{"-2816", true, -6.0}, {"0", true, 5.0}, {" +512", true, 7.0},
                              {"32767", true, 32767 / 256.0 + 5}, {"-32768", true, -123.0}, {"40000", false, 0},
                              {"x", false, 0}}) {
        SCOPED_TRACE(c.text);
        double gain = 42;
        EXPECT_EQ(formats::parseR128Text(c.text, gain), c.ok);
        if (c.ok) EXPECT_NEAR(gain, c.gain, 1e-9);
    }
}

TEST(LoudnessTags, NamesInAnyCaseTheFirstValueStaysAndR128Wins) {
    Loudness l;
    // The result tells whether the name is a loudness one, not whether a value was stored. Junk
    // under a known name returns true and leaves the slot empty for the next item.
    EXPECT_FALSE(formats::takeLoudnessItem("TITLE", "-3 dB", l));
    EXPECT_TRUE(formats::takeLoudnessItem("replaygain_track_gain", "junk", l));
    EXPECT_FALSE(l.any());
    EXPECT_TRUE(formats::takeLoudnessItem("ReplayGain_Track_Gain", "-4.5 dB", l));
    EXPECT_TRUE(formats::takeLoudnessItem("REPLAYGAIN_TRACK_GAIN", "-9 dB", l));
    EXPECT_TRUE(formats::takeLoudnessItem("REPLAYGAIN_ALBUM_PEAK", "1.2", l));
    EXPECT_NEAR(l.trackGain.value, -4.5, 1e-9);
    EXPECT_FALSE(l.albumGain.present);
    EXPECT_TRUE(l.albumPeak.present);
    // An R128 gain replaces a ReplayGain one, before or after it, and the first R128 stays.
    EXPECT_TRUE(formats::takeLoudnessItem("R128_TRACK_GAIN", "-256", l));
    EXPECT_TRUE(formats::takeLoudnessItem("R128_TRACK_GAIN", "-512", l));
    EXPECT_TRUE(formats::takeLoudnessItem("REPLAYGAIN_TRACK_GAIN", "+1 dB", l));
    EXPECT_NEAR(l.trackGain.value, 4.0, 1e-9);

    // Vorbis comments: KEY=value, an entry without "=" passed over.
    formats::VorbisComments comments;
    // The bare key comes first to show that it doesn't use up the album gain slot.
    comments.entries = {"REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_GAIN=-2.5 dB", "replaygain_album_peak=0.75"};
    Loudness v;
    formats::readVorbisLoudness(comments, v);
    EXPECT_NEAR(v.albumGain.value, -2.5, 1e-9);
    EXPECT_NEAR(v.albumPeak.value, 0.75, 1e-9);
    EXPECT_FALSE(v.trackGain.present);
}

// A file that can't be opened comes back as an empty vector rather than an error, so a caller has
// to check for that. Without QP_FIXTURES the path is relative to the working directory.
std::vector<uint8_t> fixtureBytes(const std::string& name) {
    const char* dir = std::getenv("QP_FIXTURES");
    std::ifstream in(std::string(dir ? dir : "build/fixtures") + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The source views the caller's bytes without owning them; the result is returned by value.
Loudness fileLoudness(const std::vector<uint8_t>& bytes) {
    formats::MemorySource source(formats::ByteView(bytes.data(), bytes.size()));
    return formats::readFileLoudness(source);
}

// Files tagged by the fixture script: -6 dB and 0.5 for the track, -3 dB and 0.6 for the
// album, each in the tag its format keeps them in.
TEST(FileLoudness, EachFormatsTagsAsATaggerWroteThem) {
    for (const char* name : {"loud_id3.mp3", "loud_ape.mp3", "loud.wav", "loud.aiff", "loud.flac", "loud.ogg",
                             "loud.oga", "loud.opus", "loud.m4a", "loud.wv"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = fixtureBytes(name);
        ASSERT_FALSE(bytes.empty());
        const Loudness l = fileLoudness(bytes);
        // Presence is asserted first, so a missing gain ends the test instead of comparing an
        // unset value.
        ASSERT_TRUE(l.trackGain.present);
        ASSERT_TRUE(l.albumGain.present);
        EXPECT_NEAR(l.trackGain.value, -6.0, 1e-9);
        EXPECT_NEAR(l.albumGain.value, -3.0, 1e-9);
        // By the R128 rule above, -6 dB is stored as -2816 and -3 dB as -2048.
        const bool opus = std::string(name) == "loud.opus";  // R128 gains carry no peaks
        EXPECT_EQ(l.trackPeak.present, !opus);
        EXPECT_EQ(l.albumPeak.present, !opus);
        if (!opus) {
            EXPECT_NEAR(l.trackPeak.value, 0.5, 1e-9);
            EXPECT_NEAR(l.albumPeak.value, 0.6, 1e-9);
        }
    }
}

TEST(FileLoudness, UntaggedCutAndForeignFilesHaveNone) {
    const std::vector<uint8_t> untagged = fixtureBytes("loud_level_untagged.wav");
    ASSERT_FALSE(untagged.empty());
    EXPECT_FALSE(fileLoudness(untagged).any());
    EXPECT_FALSE(fileLoudness({}).any());
    // Cut anywhere, a file yields its values whole or not at all.
    const std::vector<uint8_t> flac = fixtureBytes("loud.flac");
    // 4 bytes leave the bare marker, and 42 end just after STREAMINFO (4 + 4 + 34).
    for (size_t cut : {size_t(4), size_t(42), size_t(200), size_t(300), flac.size() / 2}) {
        SCOPED_TRACE(cut);
        const Loudness l = fileLoudness(std::vector<uint8_t>(flac.begin(), flac.begin() + cut));
        // A missing gain is fine here, a wrong one is not: a text cut short can still parse, as
        // -12 cut to -1 would.
        if (l.trackGain.present) EXPECT_NEAR(l.trackGain.value, -6.0, 1e-9);
    }
}

}  // namespace
