/*
 * Checks what a Player looks like after startUp and how the plug-ins found in the program folder
 * change its format list and its way of playing MIDI. Each test builds its own harness, installs
 * libraries and plug-ins, and only then calls startUp, since the format list is compared right
 * after that call. Results are read from the Player, from the shared mainWindow and layout, and
 * from midiViaPlugin. Two MIDI tests also swap the global sequencer for fakes, so that no real
 * device decides the outcome.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window.h"
#include "engine/include/bass.h"
#include "player/mci_sequencer.h"
#include "player_harness.h"
#include "test_files.h"

namespace {

std::vector<std::string> extensions(FormatList& list) {
    std::vector<std::string> all;
    for (void* p = list.front(); p; p = list.nextAfter(p)) all.push_back(static_cast<FormatEntry*>(p)->extension);
    return all;
}

// Relies on the built-in types filling the first kFormatTableRows rows, with plug-in rows appended
// behind them. The min keeps the start iterator within the vector when the list is shorter; the
// result is then empty.
std::vector<std::string> pluginExtensions(FormatList& list) {
    std::vector<std::string> all = extensions(list);
    return std::vector<std::string>(all.begin() + std::min<size_t>(all.size(), kFormatTableRows), all.end());
}

TEST(PlayerStartUp, ShowsTheStoppedStateWithTheBuiltInTypes) {
    PlayerHarness h;
    h.installLibraries();
    ASSERT_EQ(h.startUp(), 0);
    Player& p = h.p();
    EXPECT_EQ(p.formats.size(), kFormatTableRows);
    EXPECT_FALSE(midiViaPlugin);

    char className[32] = {};
    GetClassNameA(p.panel.window, className, sizeof className);
    EXPECT_STREQ(className, "MUSIC_PLAYER_PLAY");
    EXPECT_EQ(GetParent(p.panel.window), mainWindow->mainWnd);
    EXPECT_EQ(GetDlgCtrlID(p.panel.window), 3);

    EXPECT_EQ(p.nowPlaying.state, 0);
    EXPECT_STREQ(p.nowPlaying.titleText, "－－－－－");
    EXPECT_STREQ(p.nowPlaying.artistText, "－－－－－");
    EXPECT_STREQ(p.nowPlaying.typeText, "－－－－－");
    EXPECT_STREQ(p.nowPlaying.ratesText, "－－/－－");
    EXPECT_STREQ(p.nowPlaying.lengthText, "--:--");
    EXPECT_STREQ(mainWindow->screen.statusText, "♪停止中...");
    EXPECT_STREQ(mainWindow->screen.timeText, "--:--/--:--");
    EXPECT_FALSE(IsWindowEnabled(mainWindow->seekBar));
    EXPECT_EQ(SendMessageA(mainWindow->seekBar, TBM_GETRANGEMAX, 0, 0), 255);
}

TEST(PlayerStartUp, FailsWithoutTheTagLibrary) {
    PlayerHarness h;
    // Nothing was installed, so the program folder lacks mp3infp.dll and startUp reports this with
    // 12 instead of 0.
    EXPECT_EQ(h.startUp(), 12);
}

TEST(PlayerStartUp, AddsThePluginRowsOfTheProgramFolder) {
    PlayerHarness h;
    h.installLibraries(true);
    ASSERT_EQ(h.startUp(), 0);
    EXPECT_EQ(pluginExtensions(h.p().formats), (std::vector<std::string>{"flac", "fla", "oga"}));
    uint32_t type = 0;
    // The upper-case name shows that the lookup ignores case, as the rows hold lower-case
    // extensions. The type is compared with the last row, which belongs to the plug-in.
    EXPECT_TRUE(h.p().findTypeByExtension("C:\\a.FLAC", &type));
    EXPECT_EQ(type, static_cast<FormatEntry*>(h.p().formats.back())->channelType);
}

TEST(PlayerStartUp, IgnoresAPluginFolderInTheCurrentFolder) {
    TempFolder elsewhere;
    CreateDirectoryA(elsewhere.file("bass_plugin").c_str(), nullptr);
    ASSERT_TRUE(copyFileTo(shipped("bass_plugin\\bassflac.dll"), elsewhere.file("bass_plugin\\bassflac.dll")));
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(elsewhere.path().c_str());
    {
        PlayerHarness h;
        h.installLibraries();
        EXPECT_EQ(h.startUp(), 0);
        EXPECT_EQ(h.p().formats.size(), kFormatTableRows);
    }
    SetCurrentDirectoryA(previous);
}

class PanelGeometry : public ::testing::TestWithParam<int> {};

TEST_P(PanelGeometry, RightQuarterBetweenTheBands) {
    PlayerHarness h(GetParam());
    h.installLibraries();
    ASSERT_EQ(h.startUp(), 0);
    // The expected edges below are computed from the requested size, so they mean something only
    // if the window really got that client area.
    ASSERT_EQ(mainWindow->screen.clientWidth, layout.requestedWidth);
    ASSERT_EQ(mainWindow->screen.clientHeight, layout.requestedHeight);
    RECT r;
    GetWindowRect(h.p().panel.window, &r);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen to
    // client coordinates of the main window.
    MapWindowPoints(nullptr, mainWindow->mainWnd, reinterpret_cast<POINT*>(&r), 2);
    const int w = layout.requestedWidth, height = layout.requestedHeight;
    // Dividing first rounds down to whole sixteenths: 800 gives 200, 1280 gives 320 and 1600 gives
    // 400.
    EXPECT_EQ(r.right - r.left, (w / 16) * 4);
    EXPECT_EQ(r.right, w);
    EXPECT_EQ(r.top, layout.topBand);
    EXPECT_EQ(r.bottom, height - layout.bottomBand);
    if (w == 1600) {
        EXPECT_EQ(r.right - r.left, 400);
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeSizes, PanelGeometry, ::testing::Values(0, 1, 2));

// The plug-ins the test tree builds, each announcing other formats.
class PluginRules : public ::testing::Test {
protected:
    void install(const char* name) { h.installPlugin(testPlugin(name), name); }
    PlayerHarness h;
};

TEST_F(PluginRules, MidiAnnouncedFirstPlaysMidiThroughTheLibrary) {
    h.installLibraries();
    install("basstest_midi_first.dll");
    ASSERT_EQ(h.startUp(), 0);
    EXPECT_TRUE(midiViaPlugin);
    EXPECT_EQ(pluginExtensions(h.p().formats), (std::vector<std::string>{"mid", "midi"}));

    const std::string song = fixture("player_song.mid");
    double seconds = 0;
    ASSERT_TRUE(h.p().lengthForType(song.c_str(), kTypeMidi, &seconds));
    EXPECT_NEAR(seconds, 1.5, 0.01);
    FileInfoBlock block = PlayerHarness::blockFor(song, kFileFormatMidi);
    ASSERT_EQ(h.p().play("player_song.mid", &block, mainWindow->mainWnd), 0);
    EXPECT_EQ(h.p().engine, Player::kEngineStream);
    EXPECT_EQ(h.p().channelType, kTypeMidi);
    // Half a second more than lengthForType reported for the same file: 1.5 becomes 2.0 once play
    // has filled the block.
    EXPECT_NEAR(block.length, 2.0, 0.01);
    EXPECT_STREQ(h.p().nowPlaying.typeText, "MIDI");
}

TEST_F(PluginRules, MidiAnnouncedSecondLeavesMidiToTheSequencer) {
    h.installLibraries();
    install("basstest_midi_second.dll");
    ASSERT_EQ(h.startUp(), 0);
    EXPECT_FALSE(midiViaPlugin);
    EXPECT_EQ(pluginExtensions(h.p().formats), (std::vector<std::string>{"tst", "mid"}));
    // Starts at a value no length can have, so the last check proves that a failed lookup leaves
    // the output untouched.
    double seconds = -1;
    EXPECT_FALSE(h.p().lengthForType(fixture("player_song.mid").c_str(), kTypeMidi, &seconds));
    EXPECT_EQ(seconds, -1);
}

// The shipped MIDI plug-in with its bank: MIDI goes to the system's sequencer first and
// to the plug-in where the sequencer cannot be opened.
class ShippedMidiPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        h.installLibraries();
        h.installPlugin(shipped("bass_plugin\\bassmidi.dll"), "bassmidi.dll");
        h.installPlugin(shipped("bass_plugin\\TimGM6mb.sf2"), "TimGM6mb.sf2");
        ASSERT_EQ(h.startUp(), 0);
    }
    // The sequencer pointer is global and outlives the fixture; without this, later tests would
    // run against a fake.
    void TearDown() override { sequencer = &mciSequencer; }
    int play(FileInfoBlock& block) {
        block = PlayerHarness::blockFor(fixture("player_song.mid"), kFileFormatMidi);
        return h.p().play("player_song.mid", &block, mainWindow->mainWnd);
    }
    PlayerHarness h;
};

uint32_t fakeStarts = 0;
// Returns device 0, which means nothing was opened, and leaves the length unwritten. The comma
// operator counts the attempt before the value is returned.
uint32_t startNothing(const char*, HWND, uint32_t*) { return ++fakeStarts, 0; }
// Reports an opened device 7 and a length of 1500 ms, which the test sees as 1.5 s plus the added
// half second, 2.0.
uint32_t startDevice(const char*, HWND, uint32_t* lengthMs) { return ++fakeStarts, *lengthMs = 1500, 7; }
void noDevice(uint32_t) {}
void noDeviceNotify(uint32_t, HWND) {}
void noSeek(uint32_t, uint32_t, HWND) {}
uint32_t noPosition(uint32_t) { return 0; }
const SequencerCalls kNoOutput = {startNothing, noDevice, noDeviceNotify, noSeek, noDevice, noDevice, noPosition};
const SequencerCalls kOutput = {startDevice, noDevice, noDeviceNotify, noSeek, noDevice, noDevice, noPosition};

TEST_F(ShippedMidiPlugin, PlaysWhereTheSequencerCannotOpenAsAStreamOfTheFilesLength) {
    sequencer = &kNoOutput;
    fakeStarts = 0;
    FileInfoBlock block;
    ASSERT_EQ(play(block), 0);
    // Exactly one attempt: the sequencer was asked before the stream was used, and was not tried
    // again after failing.
    EXPECT_EQ(fakeStarts, 1u);
    Player& p = h.p();
    EXPECT_EQ(p.engine, Player::kEngineStream);
    EXPECT_EQ(p.channelType, kTypeMidi);
    EXPECT_STREQ(p.nowPlaying.typeText, "MIDI");
    EXPECT_NEAR(block.length, 1.5 + 0.5, 0.001);  // as every stream's, the half second added
    EXPECT_TRUE(IsWindowEnabled(mainWindow->seekBar));
    double seconds = 0;
    ASSERT_TRUE(p.lengthForType(fixture("player_song.mid").c_str(), kTypeMidi, &seconds));
    EXPECT_NEAR(seconds, 1.5, 0.001);
    p.pause();
    EXPECT_EQ(BASS_ChannelIsActive(p.channel), DWORD(BASS_ACTIVE_PAUSED));
    p.resume("player_song.mid", mainWindow->mainWnd);
    EXPECT_EQ(BASS_ChannelIsActive(p.channel), DWORD(BASS_ACTIVE_PLAYING));
    p.stop();
    EXPECT_EQ(p.channelType, 0u);
}

TEST_F(ShippedMidiPlugin, TheSequencerComesFirstWhereItOpens) {
    sequencer = &kOutput;
    fakeStarts = 0;
    FileInfoBlock block;
    ASSERT_EQ(play(block), 0);
    EXPECT_EQ(fakeStarts, 1u);
    // With the sequencer playing, no library engine is in use; the device number the fake returned
    // is what marks the song as started.
    EXPECT_EQ(h.p().engine, Player::kEngineNone);
    EXPECT_EQ(h.p().mciDevice, 7u);
    EXPECT_NEAR(block.length, 2.0, 0.001);
    h.p().stop();
}

TEST_F(PluginRules, CdAudioPluginIsUnloadedButItsRowsStay) {
    h.installLibraries();
    install("basstest_cd_first.dll");
    ASSERT_EQ(h.startUp(), 0);
    EXPECT_EQ(pluginExtensions(h.p().formats), (std::vector<std::string>{"cdx", "cdy", "dsc"}));
    // GetModuleHandleA finds only modules that are loaded now and takes no reference, so null
    // proves the unloading without disturbing it.
    EXPECT_EQ(GetModuleHandleA(h.program.file("bass_plugin\\basstest_cd_first.dll").c_str()), nullptr);
    uint32_t type = 0;
    EXPECT_TRUE(h.p().findTypeByExtension("x.cdx", &type));
    EXPECT_EQ(type, kTypeCdAudio);
}

TEST_F(PluginRules, APluginThatFailsToLoadEndsTheSearch) {
    h.installLibraries(true);
    install("basstest_midi_first.dll");
    // A run of 4096 x characters has no executable header, so Windows cannot load it, yet the name
    // still matches bass*.dll.
    h.program.write("bass_plugin\\bass0broken.dll", std::string(4096, 'x'));
    // Plug-ins are tried in the order the file system lists them: those before the
    // broken one load, none after it.
    std::vector<std::string> listed;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(h.program.file("bass_plugin\\bass*.dll").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do listed.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    ASSERT_EQ(listed.size(), 3u);
    // Some plug-in has to follow the broken one, or the test could not tell ending the search from
    // merely skipping a file.
    ASSERT_NE(listed.back(), "bass0broken.dll");
    std::vector<std::string> expected;
    // Replays the search over the same listing. If the broken file comes first, nothing is
    // expected; if only the MIDI plug-in precedes it, mid and midi are.
    for (const std::string& name : listed) {
        if (name == "bass0broken.dll") break;
        if (name == "bassflac.dll") expected.insert(expected.end(), {"flac", "fla"});
        if (name == "basstest_midi_first.dll") expected.insert(expected.end(), {"mid", "midi"});
    }

    ASSERT_EQ(h.startUp(), 0);
    EXPECT_EQ(pluginExtensions(h.p().formats), expected);
    // The flag has to agree with the rows: it is set only when the MIDI plug-in was reached before
    // the broken file.
    EXPECT_EQ(midiViaPlugin, std::find(expected.begin(), expected.end(), "mid") != expected.end());
}

}  // namespace
