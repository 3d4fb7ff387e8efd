/*
 * Checks the two cue sheet readers, readCueSheet for text and readFlacCueSheet for the binary
 * block in a FLAC file, and the conversion of cue frames (75 a second) to samples. Both readers
 * fill a CueSheet, which ranges turns into short strings, so a whole track list is compared at
 * once. The text tests go through read, which also checks the reader's return value; the FLAC
 * tests build their blocks with flacBlock. Many cases are damaged sheets, of which the usable
 * tracks must survive.
 */
#include "formats/cue_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace formats;

namespace {

// expectTracks is the return value the reader should give: true when it found at least one
// playable track. A mismatch doesn't stop the test, so a caller that goes on to index tracks has
// to allow for an empty list.
CueSheet read(const std::string& text, bool expectTracks = true) {
    CueSheet sheet;
    EXPECT_EQ(readCueSheet(ByteView(text.data(), text.size()), sheet), expectTracks) << text;
    return sheet;
}

// A track as "file:start-end" in frames, "open" for a track that runs to its file's end.
std::vector<std::string> ranges(const CueSheet& sheet) {
    // The track's number and an @ come first: "2@0:18005-45000" is track 2 in the first file.
    std::vector<std::string> out;
    for (const CueTrack& t : sheet.tracks)
        out.push_back(std::to_string(t.number) + "@" + std::to_string(t.file) + ":" + std::to_string(t.start) + "-" +
                      (t.end == cueOpenEnd ? std::string("open") : std::to_string(t.end)));
    return out;
}

using Ranges = std::vector<std::string>;

// 表 (0x95 0x5C) ends in a backslash byte; ソ (0x83 0x5C) too.
const std::string hyouCp932 = "\x95\x5C";
// The same character in UTF-8, without a backslash byte.
const std::string hyouUtf8 = "\xE8\xA1\xA8";

}  // namespace

// Times are minutes:seconds:frames, so 04:00:05 is 240 * 75 + 5 = 18005. The album's title ends in
// a 0x5C byte right before the closing quote; a reader that took it for an escape would run past
// the quote.
TEST(CueSheet, AnAlbumSheetGivesItsTracksRangesAndTexts) {
    const std::string text =
        "REM GENRE Rock\r\n"
        "REM DATE 1999\r\n"
        "REM REPLAYGAIN_ALBUM_GAIN -7.50 dB\r\n"
        "REM REPLAYGAIN_ALBUM_PEAK 0.988\r\n"
        "PERFORMER \"The " + hyouCp932 + " Band\"\r\n"
        "TITLE \"Live " + hyouCp932 + "\"\r\n"
        "FILE \"" + hyouCp932 + "\\image.flac\" WAVE\r\n"
        "  TRACK 01 AUDIO\r\n"
        "    TITLE \"Opening\"\r\n"
        "    REM REPLAYGAIN_TRACK_GAIN -6.10 dB\r\n"
        "    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n"
        "    TITLE \"Second\"\r\n"
        "    PERFORMER \"Guest\"\r\n"
        "    INDEX 00 03:58:70\r\n"
        "    INDEX 01 04:00:05\r\n"
        "  TRACK 03 AUDIO\r\n"
        "    INDEX 01 10:00:00\r\n";
    CueSheet sheet = read(text);
    EXPECT_EQ(sheet.encoding, CueTextEncoding::Cp932);
    EXPECT_EQ(sheet.title, "Live " + hyouCp932);
    EXPECT_EQ(sheet.performer, "The " + hyouCp932 + " Band");
    EXPECT_EQ(sheet.genre, "Rock");
    EXPECT_EQ(sheet.date, "1999");
    // Gain and peak stay text as written, unit included.
    EXPECT_EQ(sheet.replayGain, "-7.50 dB");
    EXPECT_EQ(sheet.replayPeak, "0.988");
    EXPECT_EQ(sheet.files, std::vector<std::string>{hyouCp932 + "\\image.flac"});
    // The second track starts at its INDEX 01, and the first ends there: INDEX 00 is a gap
    // heard at the end of the track before.
    EXPECT_EQ(ranges(sheet), (Ranges{"1@0:0-18005", "2@0:18005-45000", "3@0:45000-open"}));
    EXPECT_EQ(sheet.tracks[0].title, "Opening");
    EXPECT_EQ(sheet.tracks[0].replayGain, "-6.10 dB");
    EXPECT_EQ(sheet.tracks[0].performer, "");  // the album's performer is the caller's fallback
    EXPECT_EQ(sheet.tracks[1].performer, "Guest");
    // A track without a TITLE gets an empty one, not the one of the track before.
    EXPECT_EQ(sheet.tracks[2].title, "");
}

TEST(CueSheet, TheTextsEncodingIsTakenFromItsBytes) {
    // Stops inside the title's opening quote; each case adds its title and then the tail that
    // closes the quote.
    const std::string body = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"";
    struct Case {
        const char* name;
        std::string text;
        CueTextEncoding encoding;
        std::string title;
    };
    // Widens the whole sheet to two bytes a character behind its byte order mark. The braces make
    // a two-character string, so the zero byte is kept.
    auto utf16le = [](const std::string& ascii, const std::u16string& title) {
        std::string out = "\xFF\xFE";
        for (char c : ascii) out += std::string{c, '\0'};
        // Goes by UTF-16 units, so U+1F3B5 is written as the pair D83C DFB5, which the reader must
        // join into one 4-byte UTF-8 character.
        for (char16_t c : title) out += std::string{char(c & 0xFF), char(c >> 8)};
        for (char c : std::string("\"\nINDEX 01 00:00:00\n")) out += std::string{c, '\0'};
        return out;
    };
    auto utf16be = [](const std::string& ascii, const std::u16string& title) {
        std::string out = "\xFE\xFF";
        for (char c : ascii) out += std::string{'\0', c};
        for (char16_t c : title) out += std::string{char(c >> 8), char(c & 0xFF)};
        for (char c : std::string("\"\nINDEX 01 00:00:00\n")) out += std::string{'\0', c};
        return out;
    };
    const std::string tail = "\"\nINDEX 01 00:00:00\n";
    // UTF-16 titles come out as UTF-8, and code page 932 titles keep their bytes. Plain ASCII fits
    // both encodings and counts as code page 932.
    const Case cases[] = {
        {"code page 932", body + hyouCp932 + tail, CueTextEncoding::Cp932, hyouCp932},
        {"UTF-8 without a mark", body + hyouUtf8 + tail, CueTextEncoding::Utf8, hyouUtf8},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + body + hyouUtf8 + tail, CueTextEncoding::Utf8, hyouUtf8},
        {"UTF-16LE", utf16le(body, u"\u8868\U0001F3B5"), CueTextEncoding::Utf8, hyouUtf8 + "\xF0\x9F\x8E\xB5"},
        {"UTF-16BE", utf16be(body, u"\u8868"), CueTextEncoding::Utf8, hyouUtf8},
        // Shift-JIS bytes that happen to be no UTF-8: ソ's 0x83 starts no UTF-8 sequence.
        {"code page 932 that is no UTF-8", body + "\x83\x5C" + tail, CueTextEncoding::Cp932, "\x83\x5C"},
        {"plain ASCII", body + "Plain" + tail, CueTextEncoding::Cp932, "Plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CueSheet sheet = read(c.text);
        EXPECT_EQ(sheet.encoding, c.encoding);
        ASSERT_EQ(sheet.tracks.size(), 1u);
        EXPECT_EQ(sheet.tracks[0].title, c.title);
    }
}

TEST(CueSheet, TracksBelongToTheFileTheirIndexOneFollows) {
    const std::string text =
        "file \"one.wav\" wave\n"
        "track 1 audio\n"
        "index 01 00:00:00\n"
        "track 2 audio\n"
        "index 01 02:00:00\n"
        "track 3 audio\n"
        "index 00 05:00:00\n"          // the gap is the end of one.wav
        "FILE two parts.mp3 MP3\n"      // a bare name with a space in it
        "index 01 00:00:00\n"
        "TRACK 04 AUDIO\n"
        "INDEX 01 01:00:00\n";
    CueSheet sheet = read(text);
    EXPECT_EQ(sheet.files, (std::vector<std::string>{"one.wav", "two parts.mp3"}));
    // Track 2 stays open because the next INDEX 01 lies in another file and can't give its end.
    EXPECT_EQ(ranges(sheet), (Ranges{"1@0:0-9000", "2@0:9000-open", "3@1:0-4500", "4@1:4500-open"}));
}

TEST(CueSheet, ASheetThatLiesKeepsTheTracksThatMakeSense) {
    struct Case {
        const char* name;
        std::string text;
        Ranges expected;
    };
    const std::string file = "FILE \"a.wav\" WAVE\n";
    // A start that isn't later than the last kept one drops its track: with starts 4500, 2250 and
    // 9000, track 2 goes and track 1 runs on to 9000. Seconds must be below 60 and frames below
    // 75, so 00:60:00 and 00:00:75 are no times.
    const Case cases[] = {
        {"a track without INDEX 01",
         file + "TRACK 01 AUDIO\nINDEX 00 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:10:00\n", {"2@0:750-open"}},
        {"indexes out of order",
         file + "TRACK 01 AUDIO\nINDEX 01 01:00:00\nTRACK 02 AUDIO\nINDEX 01 00:30:00\nTRACK 03 AUDIO\nINDEX 01 02:00:00\n",
         {"1@0:4500-9000", "3@0:9000-open"}},
        {"the same start twice",
         file + "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n", {"1@0:0-open"}},
        {"a data track",
         file + "TRACK 01 MODE1/2352\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:02:00\n", {"2@0:150-open"}},
        {"times that are none",
         file + "TRACK 01 AUDIO\nINDEX 01 00:60:00\nTRACK 02 AUDIO\nINDEX 01 00:00:75\nTRACK 03 AUDIO\nINDEX 01 1:2\n"
                "TRACK 04 AUDIO\nINDEX 01 -1:00:00\nTRACK 05 AUDIO\nINDEX 01 9999999:00:00\nTRACK 06 AUDIO\nINDEX 01 00:01:00\n",
         {"6@0:75-open"}},
        {"tracks before any FILE",
         "TRACK 01 AUDIO\nINDEX 01 00:00:00\n" + file + "TRACK 02 AUDIO\nINDEX 01 00:00:00\n", {"2@0:0-open"}},
        {"an unterminated quote and CR-only line ends",
         "FILE \"a.wav WAVE\rTRACK 01 AUDIO\rINDEX 01 00:00:01\r", {"1@0:1-open"}},
        {"a track number that is no number", file + "TRACK one AUDIO\nINDEX 01 00:00:00\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty expected list also means the reader must return false.
        EXPECT_EQ(ranges(read(c.text, !c.expected.empty())), c.expected);
    }
}

TEST(CueSheet, TextsWithoutTracksOrTooLargeAreNoSheets) {
    read("", false);
    read("REM just a remark\nTITLE \"x\"\n", false);
    std::string huge = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    // A valid sheet padded with blanks to one byte over the limit, so only its size can be the
    // reason for refusal.
    huge.resize(cueSheetMaxBytes + 1, ' ');
    read(huge, false);
    // A very long title is cut, not refused.
    CueSheet sheet = read("FILE a.wav WAVE\nTRACK 01 AUDIO\nTITLE " + std::string(5000, 'x') + "\nINDEX 01 00:00:00\n");
    EXPECT_EQ(sheet.tracks.at(0).title.size(), 1024u);
}

// At 44100 a frame is 44100 / 75 = 588 samples, so 18005 frames are 10586940. In the last case
// 445500 * 192000 no longer fits 32 bits, although the result does.
TEST(CueSheet, FramesBecomeSamplesExactly) {
    EXPECT_EQ(cueFramesToSamples(1, 44100), 588u);
    EXPECT_EQ(cueFramesToSamples(75, 44100), 44100u);
    EXPECT_EQ(cueFramesToSamples(18005, 44100), 10586940u);
    EXPECT_EQ(cueFramesToSamples(1, 48000), 640u);
    EXPECT_EQ(cueFramesToSamples(1, 22050), 294u);
    // Half-hour images at high rates do not overflow.
    EXPECT_EQ(cueFramesToSamples(99ull * 60 * 75, 192000), 99ull * 60 * 192000);
}

namespace {

// Offsets are in samples, and an INDEX 01 lies at the track's offset plus its own. Number 170
// marks the lead-out.
struct FlacTrack {
    uint64_t offset;
    uint8_t number;
    bool audio;
    std::vector<std::pair<uint8_t, uint64_t>> indexes;  // number, offset from the track's
};

// Most significant byte first, as FLAC stores its numbers.
void putU64(std::string& out, uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8) out += char(value >> shift & 0xFF);
}

// A CUESHEET block's body as flac writes it.
std::string flacBlock(const std::vector<FlacTrack>& tracks) {
    // The part before the tracks is 128 + 8 + 1 + 258 + 1 = 396 bytes, its last byte the track
    // count. Each track then takes 36 bytes plus 12 for each index.
    std::string out(128, '\0');
    putU64(out, 88200);
    out += '\x80';
    out += std::string(258, '\0');
    out += char(tracks.size());
    for (const FlacTrack& t : tracks) {
        putU64(out, t.offset);
        out += char(t.number);
        out += std::string(12, '\0');
        out += char(t.audio ? 0 : 0x80);
        out += std::string(13, '\0');
        out += char(t.indexes.size());
        for (auto [number, offset] : t.indexes) {
            putU64(out, offset);
            out += char(number);
            out += std::string(3, '\0');
        }
    }
    return out;
}

}  // namespace

TEST(FlacCueSheet, TracksStartAtTheirIndexOneAndHostileBlocksKeepWhatMakesSense) {
    struct Case {
        const char* name;
        std::string block;
        uint32_t rate;
        std::vector<std::string> ranges;
    };
    // Track 2 starts at 220500 + 588 = 221088 samples, which is frame 376. The lead-out doesn't
    // end track 3, which stays open.
    const std::vector<FlacTrack> album = {{0, 1, true, {{1, 0}}},
                                          {220500, 2, true, {{0, 0}, {1, 588}}},
                                          {529200, 3, true, {{1, 0}}},
                                          {882000, 170, true, {}}};
    const std::string whole = flacBlock(album);
    const uint64_t half = ~0ull / 2;
    // Whole seconds and the rest are converted apart, because half * 75 would overflow 64 bits;
    // the sum is the same rounded-down frame count.
    const std::string halfFrames = std::to_string(half / 44100 * 75 + half % 44100 * 75 / 44100);
    // In the overflow case track 3's ~0 + 5 wraps to 4, so it must be dropped rather than placed
    // near the start. The cut of 60 bytes takes the lead-out's 36 and half of track 3's 48, so
    // track 2 loses its end and becomes open. Skipped tracks give no end either: track 1 runs to
    // track 4's 132300 / 588 = 225.
    const Case cases[] = {
        {"an album with a pregap and its lead-out", whole, 44100, {"1@0:0-376", "2@0:376-900", "3@0:900-open"}},
        {"another rate", flacBlock({{0, 1, true, {{1, 0}}}, {48000, 2, true, {{1, 0}}}}), 48000,
         {"1@0:0-75", "2@0:75-open"}},
        {"a data track and a track without INDEX 01 play nothing",
         flacBlock({{0, 1, true, {{1, 0}}}, {44100, 2, false, {{1, 0}}}, {88200, 3, true, {{0, 0}}},
                    {132300, 4, true, {{1, 0}}}}),
         44100, {"1@0:0-225", "4@0:225-open"}},
        {"out of order and offsets that would overflow",
         flacBlock({{88200, 1, true, {{1, 0}}}, {44100, 2, true, {{1, 0}}}, {~0ull, 3, true, {{1, 5}}},
                    {half, 4, true, {{1, 0}}}}),
         44100, {"1@0:150-" + halfFrames, "4@0:" + halfFrames + "-open"}},
        {"cut in a track's indexes", whole.substr(0, whole.size() - 60), 44100, {"1@0:0-376", "2@0:376-open"}},
        {"cut before its track count", whole.substr(0, 300), 44100, {}},
        {"a rate of 0", whole, 0, {}},
        {"only a lead-out", flacBlock({{0, 170, true, {}}}), 44100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CueSheet sheet;
        // False is expected just where no track is left, as with the text reader.
        EXPECT_EQ(readFlacCueSheet(ByteView(c.block.data(), c.block.size()), c.rate, sheet), !c.ranges.empty());
        EXPECT_EQ(ranges(sheet), c.ranges);
    }
}
