// The song feed's plug-in host in the player's windows: the test plug-in asks while a
// tagged song plays, is paused and is stopped; the feed switched off; plug-ins that
// cannot run; the host window's title; a plug-in that holds the host thread up; the
// order of the host's end at shutdown, also while the plug-in's init still runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "app/main_window.h"
#include "app/settings_sequence.h"
#include "lists/list_panel.h"
#include "mixi/mixi_bridge.h"
#include "player/player.h"
#include "res/resource_ids.h"
#include "settings/settings.h"
#include "tests/ui/mixi_test_program.h"
#include "tests/ui/ui_app.h"

namespace {

constexpr LPARAM kIsPlaying = 104, kTime = 105, kPlaylistPosition = 125, kFileName = 211;

// The song's own tag, laid out as the dummy file must be: the host's file for this song
// holds exactly these bytes.
const std::string kSongTag = std::string(
    "ID3\x03\x00\x00" "\x00\x00\x00\x4F"
    "TIT2" "\x00\x00\x00\x0B" "\x00\x00" "\x00" "Blue Song" "\x00"
    "TPE1" "\x00\x00\x00\x0C" "\x00\x00" "\x00" "Quiet Band" "\x00"
    "TALB" "\x00\x00\x00\x0D" "\x00\x00" "\x00" "Night Album" "\x00"
    "TRCK" "\x00\x00\x00\x03" "\x00\x00" "\x00" "7" "\x00", 89);

std::string hostTitle() {
    char title[260] = {};
    GetWindowTextA(mixiBridge->hostWnd, title, sizeof title);
    return title;
}

// The feed switched on or off by the settings dialog's OK.
void switchFeed(bool on) {
    settings->MI = on;
    INT_PTR (*const realDialog)(HWND) = showSettingsDialog;
    showSettingsDialog = [](HWND) -> INT_PTR { return IDOK; };
    SendMessageA(mainWindow->mainWnd, WM_COMMAND, IDC_SETTINGS, 0);
    showSettingsDialog = realDialog;
}

void playSong() {
    doubleClickRow(listPanel->explorerView, rowNamed("song.aiff"));
    ASSERT_EQ(player->nowPlaying.state, 1);
}

// The player started over a program folder with a build of the test plug-in, in a
// folder that holds a 30-second tagged song.
class MixiHost : public ::testing::Test {
protected:
    explicit MixiHost(const char* variant = "good") : program(variant) {
        makeTaggedAiff(music.file("song.aiff"), 30, kSongTag);
    }

    void startApp() {
        app = std::make_unique<UiApp>(music.path(), program.path().c_str());
        ASSERT_EQ(app->result(), 0);
    }
    // Starts the player and waits for the plug-in; then holds it.
    void startWithPlugin() {
        ASSERT_NO_FATAL_FAILURE(startApp());
        ASSERT_TRUE(pumpUntil([] { return mixiBridge->pluginReady == 1; }));
        plugin = std::make_unique<HeldPlugin>(program.pluginPath());
        ASSERT_TRUE(plugin->log);
    }
    void endApp() { app.reset(); }
    // The player ends first: its shutdown is what the plug-in's record tells of.
    void TearDown() override {
        if (plugin) plugin->releaseHost();
        endApp();
        plugin.reset();
    }

    MixiProgram program;
    TempFolder music;
    std::unique_ptr<UiApp> app;
    std::unique_ptr<HeldPlugin> plugin;
};

TEST_F(MixiHost, ThePluginIsStartedWithTheHostWindowOnTheHostThread) {
    ASSERT_NO_FATAL_FAILURE(startWithPlugin());
    const TestPluginLog& log = *plugin->log;
    EXPECT_EQ(log.initCalls, 1);
    EXPECT_NE(log.initThread, GetCurrentThreadId());
    EXPECT_EQ(log.parentAtInit, mixiBridge->hostWnd.load());
    EXPECT_EQ(log.instanceAtInit, plugin->module);
    EXPECT_FALSE(IsWindowVisible(mixiBridge->hostWnd));
    char className[64] = {};
    GetClassNameA(mixiBridge->hostWnd, className, sizeof className);
    EXPECT_STREQ(className, "MUSIC_MIXI_WINDOW");
}

TEST_F(MixiHost, TheAnswersFollowTheSongWhilePlayingPausedAndStopped) {
    ASSERT_NO_FATAL_FAILURE(startWithPlugin());
    switchFeed(true);
    ASSERT_NO_FATAL_FAILURE(playSong());
    ASSERT_TRUE(pumpUntil([] { return player->positionMs() > 300; }));

    EXPECT_EQ(plugin->ask(kIsPlaying), 1);
    const int32_t before = player->positionMs();
    const LRESULT elapsed = plugin->ask(kTime, 0);
    EXPECT_LE(before, elapsed);
    EXPECT_LE(elapsed, player->positionMs());
    EXPECT_EQ(plugin->ask(kTime, 1), 30);
    EXPECT_EQ(plugin->ask(kTime, 2), -1);
    EXPECT_EQ(plugin->ask(kPlaylistPosition), 0);
    const LRESULT name = plugin->ask(kFileName);
    ASSERT_TRUE(name);
    EXPECT_EQ(reinterpret_cast<const char*>(name), program.dummyPath());
    EXPECT_EQ(std::string(plugin->log->dummyBytes, plugin->log->dummyLength), kSongTag);

    player->pause();
    EXPECT_EQ(plugin->ask(kIsPlaying), 3);
    EXPECT_EQ(plugin->ask(kTime, 0), player->positionMs());
    EXPECT_EQ(plugin->ask(kTime, 1), 30);

    player->stop();
    EXPECT_EQ(plugin->ask(kIsPlaying), 0);
    EXPECT_EQ(plugin->ask(kTime, 0), -1);
    EXPECT_EQ(plugin->ask(kTime, 1), -1);
    // Nothing plays: no file name, and the last song's file stays.
    EXPECT_EQ(plugin->ask(kFileName), 0);
    EXPECT_EQ(program.folder.read("mixi_plugin\\mixi_dummy.mp3"), kSongTag);
}

TEST_F(MixiHost, WithTheFeedOffThePluginRunsButEveryAnswerIsZero) {
    ASSERT_NO_FATAL_FAILURE(startWithPlugin());
    switchFeed(false);
    ASSERT_NO_FATAL_FAILURE(playSong());
    const struct {
        LPARAM code;
        WPARAM argument;
    } questions[] = {{kIsPlaying, 0}, {kTime, 0}, {kTime, 1}, {kTime, 2}, {kPlaylistPosition, 0}, {kFileName, 0}};
    for (const auto& q : questions) EXPECT_EQ(plugin->ask(q.code, q.argument), 0) << q.code << " " << q.argument;
    EXPECT_EQ(GetFileAttributesA(program.dummyPath().c_str()), INVALID_FILE_ATTRIBUTES);

    // The record alone, as the main thread writes it, is not read by the host thread.
    settings->MI = 1;
    EXPECT_EQ(plugin->ask(kIsPlaying), 0);
    // Switched on while the song plays, and off again.
    switchFeed(true);
    EXPECT_EQ(plugin->ask(kIsPlaying), 1);
    switchFeed(false);
    EXPECT_EQ(plugin->ask(kIsPlaying), 0);
}

TEST_F(MixiHost, ThePathHandedOutIsNeverBlankWhileTheFileIsRewritten) {
    ASSERT_NO_FATAL_FAILURE(startWithPlugin());
    switchFeed(true);
    ASSERT_NO_FATAL_FAILURE(playSong());
    const volatile char* path = reinterpret_cast<const char*>(plugin->ask(kFileName));
    ASSERT_TRUE(path);
    // The plug-in may read the path on a thread of its own while it asks again.
    std::atomic<bool> asking{true};
    long long blankReads = 0, reads = 0;
    std::thread reader([&] {
        while (asking) {
            blankReads += path[0] == '\0';
            ++reads;
        }
    });
    for (int i = 0; i < 2000; ++i) plugin->ask(kFileName);
    asking = false;
    reader.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(blankReads, 0);
    EXPECT_EQ(std::string(const_cast<const char*>(path)), program.dummyPath());
}

TEST_F(MixiHost, TheHostTitleFollowsStartAndStopButNotPauseAndResume) {
    ASSERT_NO_FATAL_FAILURE(startWithPlugin());
    // The host thread has taken everything posted to it before now.
    const auto settled = [&] {
        const LONG releases = plugin->log->hostReleases;
        plugin->blockHost(0);
        return pumpUntil([&] { return plugin->log->hostReleases > releases; });
    };
    // The player's start-up stop came before the window: the window took it when made.
    EXPECT_EQ(hostTitle(), "♪停止中...");
    ASSERT_NO_FATAL_FAILURE(playSong());
    ASSERT_TRUE(settled());
    EXPECT_EQ(hostTitle(), "♪song.aiff を再生中...");
    SetWindowTextA(mixiBridge->hostWnd, "kept");
    player->pause();
    player->resume(nullptr, nullptr);
    ASSERT_TRUE(settled());
    EXPECT_EQ(hostTitle(), "kept");
    player->stop();
    ASSERT_TRUE(settled());
    EXPECT_EQ(hostTitle(), "♪停止中...");
}

TEST_F(MixiHost, APluginThatHoldsTheHostThreadUpNeverHoldsUpTheWindow) {
    ASSERT_NO_FATAL_FAILURE(startWithPlugin());
    constexpr DWORD kHangMs = 30000;
    plugin->blockHost(kHangMs);
    ASSERT_TRUE(pumpUntil([&] { return plugin->log->hostBlocked == 1; }));

    const DWORD start = GetTickCount();
    ASSERT_NO_FATAL_FAILURE(playSong());
    player->stop();
    ASSERT_NO_FATAL_FAILURE(playSong());
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(plugin->log->hostBlocked, 1) << "the plug-in held the host all along";
    EXPECT_LT(took, kHangMs / 3) << "two starts and a stop took " << took << " ms";

    // Once the plug-in lets go, the host takes the title the window left for it.
    plugin->releaseHost();
    EXPECT_TRUE(pumpUntil([] { return hostTitle() == "♪song.aiff を再生中..."; })) << hostTitle();
}

bool playerAliveAtQuit = false;

TEST_F(MixiHost, ShutdownQuitsOnTheMainThreadWhileTheHostRunsThenReleasesThePlugin) {
    ASSERT_NO_FATAL_FAILURE(startWithPlugin());
    switchFeed(true);
    ASSERT_NO_FATAL_FAILURE(playSong());
    playerAliveAtQuit = false;
    plugin->log->onQuit = [] { playerAliveAtQuit = listPanel && player; };
    endApp();

    const TestPluginLog& log = *plugin->log;
    EXPECT_EQ(log.quitCalls, 1);
    EXPECT_EQ(log.quitThread, GetCurrentThreadId());
    EXPECT_TRUE(log.parentAliveAtQuit);
    // The host still answered, with the 0 of a host that has stopped feeding.
    EXPECT_TRUE(log.answeredAtQuit);
    EXPECT_EQ(log.lengthAnswerAtQuit, 0);
    EXPECT_TRUE(playerAliveAtQuit);
    plugin->release();
    EXPECT_FALSE(isLoaded(program.pluginPath()));
}

class MixiSlowInit : public MixiHost {
protected:
    MixiSlowInit() : MixiHost("slow_init") {}
};

TEST_F(MixiSlowInit, ShutdownWhileTheInitRunsQuitsThePluginAndEndsItsThread) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    plugin = std::make_unique<HeldPlugin>(program.pluginPath());
    ASSERT_TRUE(plugin->log);
    ASSERT_TRUE(pumpUntil([&] { return plugin->log->initCalls == 1; }));
    HANDLE thread = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), mixiBridge->thread, GetCurrentProcess(), &thread, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));

    const DWORD start = GetTickCount();
    endApp();
    const DWORD took = GetTickCount() - start;
    const TestPluginLog& log = *plugin->log;
    EXPECT_EQ(log.quitCalls, 1);
    EXPECT_EQ(log.initEnd, 1) << "the quit cut the init short";
    EXPECT_EQ(WaitForSingleObject(thread, 0), DWORD(WAIT_OBJECT_0)) << "the host thread ended";
    // The init would have waited 30 s.
    EXPECT_LT(took, 20000u);
    CloseHandle(thread);
    plugin->release();
    EXPECT_FALSE(isLoaded(program.pluginPath()));
}

// Plug-ins that cannot run: the host thread ends at once and the player runs on.
struct Refusal {
    const char* variant;
    bool staysLoaded;
};

class MixiRefusal : public MixiHost, public ::testing::WithParamInterface<Refusal> {
protected:
    MixiRefusal() : MixiHost(GetParam().variant) {}
};

TEST_P(MixiRefusal, NoFeedAndThePlayerRunsOn) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    ASSERT_EQ(WaitForSingleObject(mixiBridge->thread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(mixiBridge->pluginReady.load(), 0);
    EXPECT_FALSE(mixiBridge->hostWnd.load());
    EXPECT_EQ(isLoaded(program.pluginPath()), GetParam().staysLoaded);
    if (GetParam().staysLoaded) plugin = std::make_unique<HeldPlugin>(program.pluginPath());
    switchFeed(true);
    ASSERT_NO_FATAL_FAILURE(playSong());
    endApp();

    if (plugin) {
        EXPECT_EQ(plugin->log->initCalls, 0);
        EXPECT_EQ(plugin->log->quitCalls, 0);
        plugin->release();
    }
    EXPECT_FALSE(isLoaded(program.pluginPath()));
}

INSTANTIATE_TEST_SUITE_P(Plugins, MixiRefusal,
                         ::testing::Values(Refusal{nullptr, false}, Refusal{"no_entry", true},
                                           Refusal{"null_record", true}, Refusal{"wrong_version", true}),
                         [](const auto& info) { return std::string(info.param.variant ? info.param.variant : "missing"); });

}  // namespace
