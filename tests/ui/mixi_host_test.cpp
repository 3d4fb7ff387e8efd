// The song feed's plug-in host in the player's windows: the test plug-in asks while a
// tagged song plays, is paused and is stopped; the feed switched off; plug-ins that
// cannot run; the host window's title; the order of the host's end at shutdown.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "lists/list_panel.h"
#include "mixi/mixi_bridge.h"
#include "player/player.h"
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
    settings->MI = 1;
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
    settings->MI = 0;
    ASSERT_NO_FATAL_FAILURE(playSong());
    const struct {
        LPARAM code;
        WPARAM argument;
    } questions[] = {{kIsPlaying, 0}, {kTime, 0}, {kTime, 1}, {kTime, 2}, {kPlaylistPosition, 0}, {kFileName, 0}};
    for (const auto& q : questions) EXPECT_EQ(plugin->ask(q.code, q.argument), 0) << q.code << " " << q.argument;
    EXPECT_EQ(GetFileAttributesA(program.dummyPath().c_str()), INVALID_FILE_ATTRIBUTES);

    // Switched on while the song plays.
    settings->MI = 1;
    EXPECT_EQ(plugin->ask(kIsPlaying), 1);
}

TEST_F(MixiHost, TheHostTitleFollowsStartAndStopButNotPauseAndResume) {
    ASSERT_NO_FATAL_FAILURE(startWithPlugin());
    // The player's start-up stop came before the window: the window took it when made.
    EXPECT_EQ(hostTitle(), "♪停止中...");
    ASSERT_NO_FATAL_FAILURE(playSong());
    EXPECT_EQ(hostTitle(), "♪song.aiff を再生中...");
    player->pause();
    EXPECT_EQ(hostTitle(), "♪song.aiff を再生中...");
    SetWindowTextA(mixiBridge->hostWnd, "kept");
    player->resume(nullptr, nullptr);
    EXPECT_EQ(hostTitle(), "kept");
    player->stop();
    EXPECT_EQ(hostTitle(), "♪停止中...");
}

bool playerAliveAtQuit = false;

TEST_F(MixiHost, ShutdownQuitsOnTheMainThreadWhileTheHostRunsThenReleasesThePlugin) {
    ASSERT_NO_FATAL_FAILURE(startWithPlugin());
    settings->MI = 1;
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
    settings->MI = 1;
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
