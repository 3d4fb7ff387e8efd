// Tracker modules rendered in decode-only mode against openmpt123's rendering of them.
#include "engine_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

// One module and what is expected of it. Its reference samples lie beside it under the same name
// with .raw added: engine_song.mod is held against engine_song.mod.raw.
struct MusicCase {
    const char* file;
    // Compared as a whole value, without a mask: the MO3 has to report 0x100 alone, without the
    // 0x20000 that the other five carry.
    DWORD ctype;
    int tolerance;  // the MO3's MP3 and Vorbis samples decode a unit apart on this build
};

const MusicCase kModules[] = {
    {"engine_song.mod", 0x20000, 0}, {"engine_song.mtm", 0x20001, 0}, {"engine_song.s3m", 0x20002, 0},
    {"engine_song.xm", 0x20003, 0},  {"engine_song.it", 0x20004, 0},  {"engine_song.mo3", 0x100, 1},
};

// As the player loads modules to play them: prescan, "sensitive" ramping, surround.
constexpr DWORD kPlayFlags = BASS_MUSIC_PRESCAN | BASS_MUSIC_RAMPS | BASS_MUSIC_SURROUND;

class EngineMusic : public EngineTest {};

}  // namespace

TEST_F(EngineMusic, RendersAsTheReferencePlayerDoes) {
    for (const MusicCase& c : kModules) {
        SCOPED_TRACE(c.file);
        std::vector<int16_t> expected = readSamples(fixture(c.file) + ".raw");
        // An empty reference would leave nothing to compare the module with, so the test stops
        // here.
        ASSERT_FALSE(expected.empty());
        HMUSIC music = BASS_MusicLoad(FALSE, fixture(c.file).c_str(), 0, 0, kPlayFlags | BASS_MUSIC_DECODE, 0);
        ASSERT_NE(music, 0u) << BASS_ErrorGetCode();
        BASS_CHANNELINFO info = {};
        ASSERT_TRUE(BASS_ChannelGetInfo(music, &info));
        EXPECT_EQ(info.ctype, c.ctype);
        EXPECT_EQ(info.freq, 44100u);
        EXPECT_EQ(info.chans, 2u);
        QWORD length = BASS_ChannelGetLength(music);
        // The reference counts 16-bit samples of both channels, so two bytes each give the length.
        // At 44100 Hz, 3.84 seconds are 169344 frames, 338688 samples and 677376 bytes.
        EXPECT_EQ(length, expected.size() * 2);
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(music, length), 3.84, 1e-4);
        // compareSamples answers with a text that is empty when all is well, so a mismatch shows
        // up in the failure message itself.
        EXPECT_EQ(compareSamples(decodeAll(music), expected, c.tolerance), "");
        EXPECT_TRUE(BASS_MusicFree(music));
    }
}

// Whatever length is announced for an extreme tempo, decoding has to deliver exactly that many
// bytes before it reports the end.
TEST_F(EngineMusic, TheLengthIsWhatTheModuleDelivers) {
    // Tempo extremes in an XM header: libopenmpt times the song apart from rendering it.
    const std::string song = readBytes(fixture("engine_song.xm"));
    struct Patch {
        const char* what;
        size_t offset;
        uint16_t value;
    } patches[] = {{"speed 65535", 76, 65535}, {"tempo 65535", 78, 65535}, {"tempo 1", 78, 1}};
    TempFolder folder;
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.what);
        // A fresh copy for each patch, so the speed set in one round is not still there in the
        // next.
        std::string bytes = song;
        // The header fields are 16-bit with the low byte first: 65535 is written as FF FF, and 1
        // as 01 00.
        bytes[patch.offset] = char(patch.value);
        bytes[patch.offset + 1] = char(patch.value >> 8);
        folder.write("tempo.xm", bytes);
        HMUSIC music = BASS_MusicLoad(FALSE, folder.file("tempo.xm").c_str(), 0, 0, kPlayFlags | BASS_MUSIC_DECODE, 0);
        ASSERT_NE(music, 0u);
        const QWORD length = BASS_ChannelGetLength(music);
        // No further than a little past the length: rendering for ever is the fault.
        QWORD delivered = 0;
        // The bound is tested before each pull, so an endless module stops at most one 65536-byte
        // piece beyond the extra 1048576 bytes, about six seconds of sound. It then fails the
        // comparison below instead of hanging the test. The normal way out is DWORD(-1), which is
        // not added to the sum.
        std::vector<char> piece(65536);
        for (DWORD got; delivered <= length + (1u << 20) &&
                        (got = BASS_ChannelGetData(music, piece.data(), DWORD(piece.size()))) != DWORD(-1);)
            delivered += got;
        EXPECT_EQ(delivered, length);
        BASS_MusicFree(music);
    }
}

// The reference here is a separate rendering without ramping, matched with no tolerance, so a ramp
// applied by default would show at the first note.
TEST_F(EngineMusic, WithoutARampingFlagNotesStartHard) {
    std::vector<int16_t> expected = readSamples(fixture("engine_song.it.noramp.raw"));
    HMUSIC music = BASS_MusicLoad(FALSE, fixture("engine_song.it").c_str(), 0, 0,
                                  BASS_MUSIC_PRESCAN | BASS_MUSIC_DECODE, 0);
    ASSERT_NE(music, 0u);
    EXPECT_EQ(compareSamples(decodeAll(music), expected, 0), "");
    BASS_MusicFree(music);
}

// The last argument sets the output rate; the tests that pass 0 there get 44100.
TEST_F(EngineMusic, RendersAtTheRateAsked) {
    HMUSIC music = BASS_MusicLoad(FALSE, fixture("engine_song.xm").c_str(), 0, 0, BASS_MUSIC_DECODE, 22050);
    ASSERT_NE(music, 0u);
    BASS_CHANNELINFO info = {};
    BASS_ChannelGetInfo(music, &info);
    EXPECT_EQ(info.freq, 22050u);
    // 3.84 * 22050 is 84672 frames, or 338688 bytes. Adding 0.5 before the cast keeps a product
    // that comes out a hair too small from being cut down to 84671.
    EXPECT_EQ(BASS_ChannelGetLength(music), QWORD(3.84 * 22050 + 0.5) * 4);
    BASS_MusicFree(music);
}

TEST_F(EngineMusic, SeeksLandOnTheFrameAsked) {
    HMUSIC music = BASS_MusicLoad(FALSE, fixture("engine_song.s3m").c_str(), 0, 0, kPlayFlags | BASS_MUSIC_DECODE, 0);
    ASSERT_NE(music, 0u);
    // In bytes, while the seeks below count frames, hence the division by 4 for the last of them.
    // All the values in that list are QWORD because a braced list in a for loop must have one
    // type.
    const QWORD length = BASS_ChannelGetLength(music);
    // Mid-row, at a row, backwards, and to the end.
    for (QWORD frame : {QWORD(70001), QWORD(42336), QWORD(1001), length / 4}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(BASS_ChannelSetPosition(music, frame * 4));
        EXPECT_EQ(BASS_ChannelGetPosition(music), frame * 4);
        // 2000 samples are 4000 bytes, or 1000 stereo frames, the amount asked for below.
        std::vector<int16_t> piece(2000);
        DWORD got = BASS_ChannelGetData(music, piece.data(), 4000);
        // At the very end nothing is left, and the call returns DWORD(-1) rather than 0. The other
        // places have more than 1000 frames after them and so fill the request.
        EXPECT_EQ(got, frame * 4 == length ? DWORD(-1) : 4000u);
        // A pull moves the position by what it delivered: from frame 70001, byte 280004, to byte
        // 284004. At the end it stays where it is.
        EXPECT_EQ(BASS_ChannelGetPosition(music), frame * 4 == length ? length : frame * 4 + 4000);
    }
    BASS_MusicFree(music);
}

TEST_F(EngineMusic, FromMemoryAndLengthZeroMeansTheWholeFile) {
    std::string bytes = readBytes(fixture("engine_song.mod"));
    // From memory the length is passed in full, and bytes stays alive until the music is freed.
    // The file opened further down passes 0 instead.
    HMUSIC music = BASS_MusicLoad(TRUE, bytes.data(), 0, DWORD(bytes.size()), kPlayFlags | BASS_MUSIC_DECODE, 0);
    ASSERT_NE(music, 0u);
    EXPECT_EQ(compareSamples(decodeAll(music), readSamples(fixture("engine_song.mod.raw")), 0), "");
    BASS_MusicFree(music);
    HMUSIC whole = BASS_MusicLoad(FALSE, fixture("engine_song.mod").c_str(), 0, 0, BASS_MUSIC_DECODE, 0);
    EXPECT_NE(whole, 0u);
    BASS_MusicFree(whole);
}

TEST_F(EngineMusic, StreamsAndMusicsAreFreedByTheirOwnCall) {
    HMUSIC music = BASS_MusicLoad(FALSE, fixture("engine_song.it").c_str(), 0, 0, BASS_MUSIC_DECODE, 0);
    HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(music, 0u);
    ASSERT_NE(stream, 0u);
    // A refused free must leave the channel alone: both handles are still freed successfully below
    // by their own calls.
    EXPECT_FALSE(BASS_StreamFree(music));
    EXPECT_FALSE(BASS_MusicFree(stream));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_TRUE(BASS_MusicFree(music));
    EXPECT_TRUE(BASS_StreamFree(stream));
    // The handle died with the first free, so a second one is refused.
    EXPECT_FALSE(BASS_MusicFree(music));
    // A module is no stream, not even one that holds an MP3 and an Ogg Vorbis file; and a
    // wave file is no module.
    for (const char* module : {"engine_song.it", "engine_song.mo3"}) {
        EXPECT_EQ(BASS_StreamCreateFile(FALSE, fixture(module).c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    }
    EXPECT_EQ(BASS_MusicLoad(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, BASS_MUSIC_DECODE, 0), 0u);
}

TEST_F(EngineMusic, AWaveFileIsNoModuleEvenWhereItsBytesWouldPassForAFifteenSampleOne) {
    // Silence with a sample length, a volume and an order count where a 15-sample
    // module keeps them: libopenmpt's header test alone takes it.
    std::string bytes = readBytes(fixture("engine_pcm16.wav")).substr(0, 44) + std::string(176400, '\0');
    // After a 20-byte title a module keeps 30 bytes per sample, so the second sample starts at 50.
    // Its length ends at byte 73, high byte first, making 16 words, and its volume is byte 75,
    // here 64. The order count follows the 15 samples: 20 + 15 * 30 = 470.
    bytes[73] = 0x10;
    bytes[75] = 0x40;
    bytes[470] = 1;
    TempFolder folder;
    folder.write("click.wav", bytes);
    std::string path = folder.file("click.wav");
    EXPECT_EQ(BASS_MusicLoad(FALSE, path.c_str(), 0, 0, BASS_MUSIC_DECODE | BASS_MUSIC_PRESCAN, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    // The same file opens as a stream, which shows that the refusal above was about its kind and
    // not about a broken file.
    HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
    EXPECT_NE(stream, 0u);
    BASS_StreamFree(stream);
}
