// The track operations over the real audio library, which plays on its silent device
// here: positions advance and tracks end in real time as they would with sound.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "app/main_window.h"
#include "engine/include/bass.h"
#include "lists/list_panel.h"
#include "player/mci_sequencer.h"
#include "player_harness.h"
#include "test_files.h"

namespace {

// Googletest builds a new fixture for each test, so the player, its window and its program folder
// are not shared; only the globals of this file and of the player's modules outlive a test.
class Playback : public ::testing::Test {
protected:
    // The libraries have to be in place before startUp. A failed assertion here keeps the test
    // body from running against a player that never started.
    void SetUp() override {
        h.installLibraries(true);
        ASSERT_EQ(h.startUp(), 0);
    }

    // Builds the block for a fixture file and, when the caller passes its own, fills that one, so
    // the caller can read what the player writes back, such as the length. The result is 0 for a
    // started track and 13 for a refused one.
    int play(const char* name, int32_t fileFormat, FileInfoBlock* block = nullptr) {
        FileInfoBlock local = PlayerHarness::blockFor(fixture(name), fileFormat);
        if (!block) block = &local;
        else *block = local;
        return h.p().play(name, block, mainWindow->mainWnd);
    }

    // What the list owner records once a track started.
    void markPlaying() {
        // Values that differ from the cleared ones (0, -1 and empty strings), so a test can see
        // that a stop or an end resets them.
        listPanel->playingList = 2;
        listPanel->playingIndex = 0;
        std::strcpy(listPanel->playingDir, "C:\\Music");
        std::strcpy(listPanel->playingName, "song.wav");
    }

    // The one state that a stop, a natural end, a seek to the end and a failed start must all
    // reach. It checks both the library channel and the MIDI device, so it serves tracks of either
    // kind.
    void expectStopped() {
        Player& p = h.p();
        EXPECT_EQ(p.nowPlaying.state, 0);
        EXPECT_EQ(p.channelType, 0u);
        EXPECT_EQ(p.engine, Player::kEngineNone);
        EXPECT_EQ(p.channel, 0u);
        EXPECT_EQ(p.mciDevice, 0u);
        EXPECT_STREQ(mainWindow->screen.statusText, "♪停止中...");
        EXPECT_STREQ(p.nowPlaying.titleText, "－－－－－");
        EXPECT_FALSE(IsWindowEnabled(mainWindow->seekBar));
    }

    int seekBarPosition() { return int(SendMessageA(mainWindow->seekBar, TBM_GETPOS, 0, 0)); }

    // The bar is moved first because seek gets only its handle and the scroll code, not a
    // position. TBM_SETPOS sends the parent no scroll message, so the player is called directly,
    // as the window would do it.
    void seekTo(int position, int code) {
        SendMessageA(mainWindow->seekBar, TBM_SETPOS, TRUE, position);
        h.p().seek(mainWindow->mainWnd, nullptr, mainWindow->seekBar, code);
    }

    PlayerHarness h;
};

// One file and what the player must report after starting it. A channelType of 0 means that the
// code is not checked.
struct FormatCase {
    const char* file;
    int32_t fileFormat;
    uint32_t channelType;
    uint8_t engine;
    double length;  // with the half second play adds
    const char* typeText;
};

class EachFormat : public Playback, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(EachFormat, PlaysAndStops) {
    const FormatCase& c = GetParam();
    Player& p = h.p();
    FileInfoBlock block;
    ASSERT_EQ(play(c.file, c.fileFormat, &block), 0);
    EXPECT_EQ(p.nowPlaying.state, 1);
    EXPECT_EQ(p.engine, c.engine);
    EXPECT_NE(p.channel, 0u);
    if (c.channelType) {
        EXPECT_EQ(p.channelType, c.channelType);
    }
    EXPECT_NEAR(block.length, c.length, 0.06);
    // The fraction is dropped: 2.5 is shown as 2 seconds, and the 0.8 of player_short.wav as 0,
    // which also gives the seek bar a maximum of 0.
    EXPECT_EQ(p.nowPlaying.lengthSeconds, int(block.length));
    EXPECT_STREQ(p.nowPlaying.typeText, c.typeText);
    EXPECT_TRUE(IsWindowEnabled(mainWindow->seekBar));
    EXPECT_EQ(SendMessageA(mainWindow->seekBar, TBM_GETRANGEMAX, 0, 0), p.nowPlaying.lengthSeconds);
    EXPECT_EQ(std::string(mainWindow->screen.statusText), std::string("♪") + c.file + " を再生中...");
    char time[64];
    std::snprintf(time, sizeof time, "00:00/00:%02d", p.nowPlaying.lengthSeconds);
    EXPECT_STREQ(mainWindow->screen.timeText, time);

    // Starting a track through the player alone does not fill these fields, so they are set by
    // hand to give stop something to clear.
    markPlaying();
    p.stop();
    expectStopped();
    EXPECT_EQ(listPanel->playingList, 0);
    EXPECT_EQ(listPanel->playingIndex, -1);
    EXPECT_STREQ(listPanel->playingDir, "");
    EXPECT_STREQ(listPanel->playingName, "");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EachFormat,
    ::testing::Values(FormatCase{"player_tone.mp3", kFileFormatMpeg, 0x10005, 1, 2.5, "MPEG Layer 3"},
                      FormatCase{"player_tone.mp2", kFileFormatMpeg, 0x10004, 1, 2.5, "MPEG Layer 2"},
                      FormatCase{"player_tone.ogg", kFileFormatOggVorbis, 0x10002, 1, 2.5, "Ogg Vorbis"},
                      FormatCase{"player_tone.aiff", kFileFormatAiff, 0x10006, 1, 2.5, "Audio IFF"},
                      // Every WAVE sub-format is stored as the WAVE code itself.
                      FormatCase{"player_short.wav", kFileFormatWave, 0x40000, 1, 0.8, "WAVE"},
                      FormatCase{"player_float.wav", kFileFormatWave, 0x40000, 1, 1.5, "WAVE"},
                      FormatCase{"player_song.xm", kFileFormatXm, 0x20003, 2, 8.18, "XM"},
                      FormatCase{"player_song.mod", kFileFormatMod, 0x20000, 2, 8.18, "MOD"},
                      // The FLAC plug-in's own code; its row names it.
                      FormatCase{"player_tone.flac", kFileFormatFlac, 0, 1, 2.5, "FLAC"}));

TEST_F(Playback, StartedPanelTexts) {
    Player& p = h.p();
    FileInfoBlock block = PlayerHarness::blockFor(fixture("player_tone.mp3"), kFileFormatMpeg);
    // The space separates the two rates and each underscore joins a number to its unit; the panel
    // turns this into "44.1kHz / 128kbps".
    std::strcpy(block.formatText, "44.1_kHz 128_kb/s");
    ASSERT_EQ(p.play("player_tone.mp3", &block, mainWindow->mainWnd), 0);
    EXPECT_STREQ(p.nowPlaying.titleText, "Mp3 Title");
    EXPECT_STREQ(p.nowPlaying.artistText, "Mp3 Artist");
    EXPECT_STREQ(p.nowPlaying.tags.album, "Mp3 Album");
    EXPECT_STREQ(p.nowPlaying.ratesText, "44.1kHz / 128kbps");
    EXPECT_STREQ(p.nowPlaying.lengthText, "00:02");

    // No tags: the file name without its extension, and the artist placeholder.
    ASSERT_EQ(play("player_short.wav", kFileFormatWave), 0);
    // This track was started over the first one without a stop, so the texts also show that
    // nothing of the MP3's tags is left behind.
    EXPECT_STREQ(p.nowPlaying.titleText, "player_short");
    EXPECT_STREQ(p.nowPlaying.artistText, "－－－－－");
    EXPECT_STREQ(p.nowPlaying.ratesText, "－－/－－");
    EXPECT_STREQ(p.nowPlaying.lengthText, "00:00");
}

TEST_F(Playback, AFileThatIsNeitherStreamNorMusicLeavesThePlayerStopped) {
    Player& p = h.p();
    ASSERT_EQ(play("player_ten.wav", kFileFormatWave), 0);
    markPlaying();
    // The track that was playing is already released when the new file turns out to be unplayable,
    // so the player ends up stopped and the list's marks are cleared; it does not go back to the
    // old track.
    EXPECT_EQ(play("player_not_audio.mp3", kFileFormatMpeg), 13);
    expectStopped();
    EXPECT_EQ(listPanel->playingList, 0);

    ASSERT_EQ(play("player_ten.wav", kFileFormatWave), 0);
    FileInfoBlock block = PlayerHarness::blockFor(fixture("player_ten.wav"), kFileFormatWave);
    // Null arguments are refused before anything is touched, unlike the unplayable file above: the
    // result is the same 13, but the track goes on playing.
    EXPECT_EQ(p.play(nullptr, &block, mainWindow->mainWnd), 13);
    EXPECT_EQ(p.play("x", nullptr, mainWindow->mainWnd), 13);
    EXPECT_EQ(p.play("x", &block, nullptr), 13);
    EXPECT_EQ(p.nowPlaying.state, 1);
}

// A sequencer that writes down what the player asks of it: this machine has no MIDI
// output for the system's own.
constexpr uint32_t kDevice = 41;
// One line for each call, compared as a whole, so a missing, extra or misplaced call fails the
// test. The position query is not logged, because it may be made at any moment.
std::string sequencerLog;
uint32_t sequencerDevice = kDevice;  // what a start gives: 0 when it fails
// Filled by position, so the functions must stay in the order of SequencerCalls: start, pause,
// resume, seek, stop, close, position. The start reports a length of 2,000 ms and the position is
// a fixed 1,000 ms.
const SequencerCalls recordingSequencer = {
    [](const char* path, HWND notify, uint32_t* lengthMs) -> uint32_t {
        sequencerLog += std::string("start ") + path + (notify == mainWindow->mainWnd ? " main\n" : " other\n");
        *lengthMs = 2000;
        return sequencerDevice;
    },
    [](uint32_t device) { sequencerLog += "pause " + std::to_string(device) + "\n"; },
    [](uint32_t device, HWND) { sequencerLog += "resume " + std::to_string(device) + "\n"; },
    [](uint32_t device, uint32_t ms, HWND) {
        sequencerLog += "seek " + std::to_string(device) + " " + std::to_string(ms) + "\n";
    },
    [](uint32_t device) { sequencerLog += "stop " + std::to_string(device) + "\n"; },
    [](uint32_t device) { sequencerLog += "close " + std::to_string(device) + "\n"; },
    [](uint32_t) -> uint32_t { return 1000; },
};

class MidiPlayback : public Playback {
protected:
    // The player starts up with the system's sequencer and gets the recording one afterwards,
    // before any track is opened. The log and the device are globals, so they are reset for each
    // test.
    void SetUp() override {
        Playback::SetUp();
        sequencer = &recordingSequencer;
        sequencerLog.clear();
        sequencerDevice = kDevice;
    }
    // The pointer is global: left as it is, it would send the MIDI calls of later tests to the
    // recorder.
    void TearDown() override { sequencer = &mciSequencer; }
};

TEST_F(MidiPlayback, OpenPlayPauseSeekAndStopGoToTheSequencer) {
    Player& p = h.p();
    FileInfoBlock block;
    ASSERT_EQ(play("player_song.mid", kFileFormatMidi, &block), 0);
    EXPECT_EQ(sequencerLog, "start " + fixture("player_song.mid") + " main\n");
    EXPECT_EQ(p.nowPlaying.state, 1);
    // A MIDI track has no library engine; the type code and the device number are what mark it as
    // loaded.
    EXPECT_EQ(p.engine, Player::kEngineNone);
    EXPECT_EQ(p.channelType, kTypeMidi);
    EXPECT_EQ(p.mciDevice, kDevice);
    // The sequencer's 2,000 ms plus the half second that play adds; the bar drops the fraction and
    // ends at 2.
    EXPECT_NEAR(block.length, 2.5, 0.001);
    EXPECT_EQ(SendMessageA(mainWindow->seekBar, TBM_GETRANGEMAX, 0, 0), 2);
    p.setVolume(128);
    // Volume 128 is scaled by 256 to 32,768. A machine without a mixer has no values, and then the
    // loop checks nothing.
    for (uint32_t i = 0; p.mixerValues && i < p.mixerChannels; ++i) EXPECT_EQ(p.mixerValues[i], 32768u);

    // Drops the start line, so the comparison below covers just the calls made from here on.
    sequencerLog.clear();
    p.pause();
    EXPECT_EQ(p.nowPlaying.state, 2);
    p.resume("player_song.mid", mainWindow->mainWnd);
    EXPECT_EQ(p.nowPlaying.state, 1);
    seekTo(1, TB_ENDTRACK);
    EXPECT_EQ(p.nowPlaying.state, 1);
    EXPECT_EQ(p.positionMs(), 1000) << "the sequencer's own position";
    // The seek appears as a single call with bar position 1 turned into 1,000 ms, with no pause or
    // resume around it.
    EXPECT_EQ(sequencerLog, "pause 41\nresume 41\nseek 41 1000\n");

    sequencerLog.clear();
    p.stop();
    EXPECT_EQ(sequencerLog, "stop 41\n");
    expectStopped();
}

TEST_F(MidiPlayback, ASequencerThatDoesNotStartLeavesThePlayerStopped) {
    sequencerDevice = 0;
    EXPECT_EQ(play("player_song.mid", kFileFormatMidi), 13);
    expectStopped();
    // Nothing was opened, so nothing is stopped or closed.
    EXPECT_EQ(sequencerLog, "start " + fixture("player_song.mid") + " main\n");
}

TEST_F(Playback, PauseAndResumeOnlyInTheirStates) {
    Player& p = h.p();
    p.pause();
    EXPECT_EQ(p.nowPlaying.state, 0);
    EXPECT_STREQ(mainWindow->screen.statusText, "♪停止中...");

    ASSERT_EQ(play("player_ten.wav", kFileFormatWave), 0);
    // A resume while playing must do nothing. The different name would show up in the status text
    // if it were acted on.
    p.resume("other name", mainWindow->mainWnd);
    EXPECT_EQ(p.nowPlaying.state, 1);
    EXPECT_STREQ(mainWindow->screen.statusText, "♪player_ten.wav を再生中...");

    // Waits until the position has left zero, so that a pause that jumped back to the start could
    // not pass as one that held its place.
    ASSERT_TRUE(h.pumpUntil([&] { return p.positionMs() > 100; }));
    p.pause();
    EXPECT_EQ(p.nowPlaying.state, 2);
    EXPECT_STREQ(mainWindow->screen.statusText, "♪一時停止中...");
    const int32_t held = p.positionMs();
    h.pumpFor(300);
    EXPECT_EQ(p.positionMs(), held);
    // A second pause is ignored; it does not toggle back to playing.
    p.pause();
    EXPECT_EQ(p.nowPlaying.state, 2);

    p.resume("player_ten.wav", mainWindow->mainWnd);
    EXPECT_EQ(p.nowPlaying.state, 1);
    EXPECT_STREQ(mainWindow->screen.statusText, "♪player_ten.wav を再生中...");
    EXPECT_TRUE(h.pumpUntil([&] { return p.positionMs() > held; }));
}

TEST_F(Playback, SeekMovesTheTrackOnlyWhenTheThumbIsReleased) {
    Player& p = h.p();
    ASSERT_EQ(play("player_ten.wav", kFileFormatWave), 0);
    // Paused, the track does not move by itself, so the positions below can change through seek
    // alone and can be checked to the millisecond.
    p.pause();
    seekTo(5, TB_THUMBTRACK);
    EXPECT_TRUE(seeking);
    // While the thumb is dragged, just the time text follows it: the display says five seconds and
    // the track is still near its start.
    EXPECT_LT(p.positionMs(), 1000);
    EXPECT_STREQ(mainWindow->screen.timeText, "00:05/00:10");

    seekTo(5, TB_ENDTRACK);
    EXPECT_FALSE(seeking);
    EXPECT_NEAR(p.positionMs(), 5000, 1);
    EXPECT_EQ(p.nowPlaying.state, 2);
    EXPECT_STREQ(mainWindow->screen.timeText, "00:05/00:10") << "the bar stays where the thumb was let go";
    EXPECT_EQ(seekBarPosition(), 5);

    // Any other code shows the position without moving the track.
    seekTo(2, TB_LINEDOWN);
    EXPECT_NEAR(p.positionMs(), 5000, 1);
}

TEST_F(Playback, ReleasingTheThumbAtTheEndAdvances) {
    ASSERT_EQ(play("player_ten.wav", kFileFormatWave), 0);
    markPlaying();
    // The bar's maximum counts as the end of the track, so letting go there does not seek but runs
    // the same path as a track that played out.
    seekTo(int(SendMessageA(mainWindow->seekBar, TBM_GETRANGEMAX, 0, 0)), TB_ENDTRACK);
    // The advance as play mode 0 has it: the track is released and nothing follows.
    expectStopped();
    EXPECT_EQ(listPanel->playingList, 0);
}

// The seeking flag stops the timer from updating the time and the bar. If it stayed set after its
// track was gone, the next track would play with a frozen display, so each way of losing a track
// has to clear it.
TEST_F(Playback, AThumbHeldWhenTheTrackGoesIsLetGo) {
    Player& p = h.p();
    struct Case {
        const char* name;
        const char* file;
        // Returns void because the ASSERT macros need that; a failure inside leaves the lambda
        // only, and the loop body goes on.
        std::function<void()> end;
    };
    const Case cases[] = {
        {"stopped", "player_ten.wav", [&] { p.stop(); }},
        {"ended", "player_short.wav", [&] { ASSERT_TRUE(h.pumpUntil([&] { return p.nowPlaying.state == 0; })); }},
        {"another track started", "player_ten.wav", [&] { ASSERT_EQ(play("player_ten.wav", kFileFormatWave), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(play(c.file, kFileFormatWave), 0);
        markPlaying();
        seekTo(0, TB_THUMBTRACK);
        ASSERT_TRUE(seeking);
        c.end();
        EXPECT_FALSE(seeking);
        // Let go with nothing loaded: nothing stays held either.
        seekTo(0, TB_THUMBTRACK);
        seekTo(0, TB_ENDTRACK);
        EXPECT_FALSE(seeking);

        // The next track's time moves.
        ASSERT_EQ(play("player_ten.wav", kFileFormatWave), 0);
        EXPECT_TRUE(h.pumpUntil([] { return std::strcmp(mainWindow->screen.timeText, "00:01/00:10") == 0; }));
        p.stop();
    }
}

// 8-bit mono silence at 8,000 Hz, made sparse: its length costs no disk.
void makeLongWave(const std::string& path, uint32_t seconds) {
    // One byte for each sample: 70,000 seconds make 560,000,000 bytes, which still fits the 32-bit
    // sizes of a WAVE header.
    const uint32_t dataSize = seconds * 8000;
    // Every field falls on its natural alignment, so the struct has no padding and its 44 bytes
    // can be written as they are. The RIFF size leaves out the first eight bytes of the file,
    // hence 36 plus the data.
    struct Header {
        char riff[4];
        uint32_t riffSize;
        char wave[8];
        uint32_t fmtSize;
        uint16_t format, channels;
        uint32_t rate, byteRate;
        uint16_t blockAlign, bits;
        char data[4];
        uint32_t dataSize;
    } header = {{'R', 'I', 'F', 'F'}, 36 + dataSize, {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}, 16, 1, 1, 8000, 8000,
                1, 8, {'d', 'a', 't', 'a'}, dataSize};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, &header, sizeof header, &written, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = LONGLONG(sizeof header) + dataSize;
    // The header is all that is written; moving the pointer to 44 + dataSize and setting the end
    // there gives the file the length its header states.
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
}

TEST_F(Playback, ATrackLongerThanTheBarsRangeShowsAndSeeksItsOwnTime) {
    Player& p = h.p();
    // 19 h 26 min 40 s: past the bar's 65,535 steps, so each step is two seconds.
    const std::string song = h.program.file("long.wav");
    makeLongWave(song, 70000);
    FileInfoBlock block = PlayerHarness::blockFor(song, kFileFormatWave);
    ASSERT_EQ(p.play("long.wav", &block, mainWindow->mainWnd), 0);
    markPlaying();
    ASSERT_EQ(p.nowPlaying.lengthSeconds, 70000);
    // The maximum is in steps, not seconds: at two seconds a step, 70,000 seconds need 35,000
    // steps. Half of that, 17,500, is 35,000 seconds or 583:20, and the last step but one is
    // 69,998 seconds or 1166:38.
    const int maximum = int(SendMessageA(mainWindow->seekBar, TBM_GETRANGEMAX, 0, 0));
    ASSERT_GT(maximum, 0);
    struct Case {
        int position;
        int32_t seconds;
        const char* time;
    };
    const Case cases[] = {
        {maximum / 2, 35000, "583:20/1166:40"},
        {maximum - 1, 69998, "1166:38/1166:40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        seekTo(c.position, TB_ENDTRACK);
        EXPECT_EQ(p.nowPlaying.state, 1) << "not the end yet";
        EXPECT_NEAR(p.positionMs(), c.seconds * 1000, 300);
        EXPECT_STREQ(mainWindow->screen.timeText, c.time);
    }
    // The time goes on between the bar's steps.
    ASSERT_TRUE(h.pumpUntil([] { return std::strcmp(mainWindow->screen.timeText, "1166:39/1166:40") == 0; }));

    // Only the last step itself ends the track; the step before it was still an ordinary seek.
    seekTo(maximum, TB_ENDTRACK);
    expectStopped();
}

TEST_F(Playback, VolumeIsClampedAndNeedsATrack) {
    Player& p = h.p();
    // The library refuses volumes above its maximum of 255, and keeps the error.
    EXPECT_FALSE(BASS_SetVolume(1000));
    p.setVolume(100);
    // The error from the refused call is still there, which shows that setVolume made no library
    // call while no track was loaded.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);

    ASSERT_EQ(play("player_ten.wav", kFileFormatWave), 0);
    for (int position : {300, -5, 128}) {
        // Plants the error again before each position. A successful library call resets it, so
        // BASS_OK shows that 300 and -5 reached the library as volumes it accepts.
        BASS_SetVolume(1000);
        p.setVolume(position);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK) << position;
    }
}

LONG_PTR endMessages = 0;
WNDPROC panelBaseProc = nullptr;

// Counts the end message and passes everything on to the panel's own procedure, which still has to
// handle that message for the player to stop.
LRESULT CALLBACK countingPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kEndOfTrackMessage) ++endMessages;
    return CallWindowProcA(panelBaseProc, window, message, wParam, lParam);
}

TEST_F(Playback, TheEndOfATrackIsReportedOnce) {
    Player& p = h.p();
    endMessages = 0;
    // The window procedure is replaced before the track starts, so the first end message cannot
    // slip past the counter.
    panelBaseProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(p.panel.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingPanelProc)));
    ASSERT_EQ(play("player_short.wav", kFileFormatWave), 0);
    markPlaying();
    ASSERT_TRUE(h.pumpUntil([] { return endMessages > 0; }));
    // Keeps the message loop running after the first report; a second one would arrive in this
    // time and be counted.
    h.pumpFor(500);
    EXPECT_EQ(endMessages, 1);
    expectStopped();
    EXPECT_EQ(listPanel->playingList, 0);
}

TEST_F(Playback, PositionAdvancesAndTheTimerFollowsIt) {
    Player& p = h.p();
    ASSERT_EQ(play("player_ten.wav", kFileFormatWave), 0);
    ASSERT_TRUE(h.pumpUntil([&] { return std::strcmp(mainWindow->screen.timeText, "00:01/00:10") == 0; }));
    EXPECT_GE(p.positionMs(), 1000);
    EXPECT_GE(lastPositionMs, 1000);
    EXPECT_EQ(seekBarPosition(), 1);
    EXPECT_EQ(SendMessageA(mainWindow->seekBar, TBM_GETSELEND, 0, 0), 1);
    // The thumb being dragged holds the timer's updates.
    seeking = true;
    const std::string shown = mainWindow->screen.timeText;
    // Longer than a second, so the text would have to change if the timer still wrote to it.
    h.pumpFor(1500);
    EXPECT_EQ(mainWindow->screen.timeText, shown);
    seeking = false;
}

class Lengths : public Playback {};

TEST_F(Lengths, MeasuredThroughTheLibraryOnlyForTrackerModules) {
    Player& p = h.p();
    double seconds = -1;
    // The expected length is the bare 7.68 seconds: unlike play, this call does not add half a
    // second.
    ASSERT_TRUE(p.lengthForType(fixture("player_song.xm").c_str(), 0x20003, &seconds));
    EXPECT_NEAR(seconds, 7.68, 0.01);
    seconds = -1;
    // The type code decides, not the file: 0x10005 lacks the bit 0x20000 that the tracker codes
    // carry. The broken module below has the bit and fails because it cannot be opened.
    EXPECT_FALSE(p.lengthForType(fixture("player_tone.mp3").c_str(), 0x10005, &seconds));
    // MO3's code lacks the music bit: never opened, whatever the file.
    EXPECT_FALSE(p.lengthForType(fixture("player_song.xm").c_str(), 0x100, &seconds));
    EXPECT_FALSE(p.lengthForType(fixture("player_song.mid").c_str(), kTypeMidi, &seconds));
    EXPECT_FALSE(p.lengthForType(fixture("player_broken.mod").c_str(), 0x20000, &seconds));
    EXPECT_FALSE(p.lengthForType(nullptr, 0x20003, &seconds));
    EXPECT_FALSE(p.lengthForType(fixture("player_song.xm").c_str(), 0, &seconds));
    // Checked once for all the refused calls above: none of them may write to the output.
    EXPECT_EQ(seconds, -1);
}

TEST_F(Lengths, TypeAndLengthByExtension) {
    Player& p = h.p();
    uint32_t type = 0;
    double seconds = -1;
    ASSERT_TRUE(p.findTypeAndLength(fixture("player_song.mod").c_str(), &type, &seconds));
    EXPECT_EQ(type, 0x20000u);
    EXPECT_NEAR(seconds, 7.68, 0.01);

    seconds = -1;
    // The type comes from the extension alone, so a module that cannot be opened still counts as
    // found; its length is left untouched, as it is for the MP3, which is not measured here.
    ASSERT_TRUE(p.findTypeAndLength(fixture("player_broken.mod").c_str(), &type, &seconds));
    EXPECT_EQ(type, 0x20000u);
    EXPECT_EQ(seconds, -1);
    ASSERT_TRUE(p.findTypeAndLength(fixture("player_tone.mp3").c_str(), &type, &seconds));
    EXPECT_EQ(type, 0x10005u);
    EXPECT_EQ(seconds, -1);
    // Fails although "cda" has a row in the table, because the lookup by extension leaves CD
    // tracks out; the next path fails because its extension has no row.
    EXPECT_FALSE(p.findTypeAndLength("D:\\Track01.cda", &type, &seconds));
    EXPECT_FALSE(p.findTypeAndLength(fixture("player_done.stamp").c_str(), &type, &seconds));
}

}  // namespace
