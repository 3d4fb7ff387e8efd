// The keyboard's media keys reach their actions by both routes: WM_APPCOMMAND while the
// main window has the focus, and the shell's report of a key no program handled.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/main_window.h"
#include "app/media_keys.h"
#include "player/player.h"
#include "tests/ui/tray_support.h"
#include "tests/ui/ui_app.h"

namespace {

// The command sits in the high word together with the device bits, which are 0 for a key; the low
// word, the held keys, stays 0. Play/pause, command 14, gives 0x000E0000.
LPARAM keyCommand(int command) { return MAKELPARAM(0, command | FAPPCOMMAND_KEY); }

LRESULT byAppCommand(int command) {
    HWND main = mainWindow->mainWnd;
    return SendMessageA(main, WM_APPCOMMAND, WPARAM(main), keyCommand(command));
}

// The shell's message tells its reports apart by wParam; the lParam is laid out as in
// WM_APPCOMMAND, so both routes share keyCommand.
LRESULT byShell(int command) {
    return SendMessageA(mainWindow->mainWnd, shellHookMsg, HSHELL_APPCOMMAND, keyCommand(command));
}

TEST(MediaKeys, EachKeyReachesItsActionByBothRoutes) {
    SongFolder songs;
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    // A message number of 0 would be WM_NULL, and the shell route would test nothing.
    ASSERT_NE(shellHookMsg, 0u);
    struct Route {
        const char* name;
        LRESULT (*press)(int command);
    };
    // Both routes run in one program. The stop that ends a round brings the state back to 0, so
    // the second round also begins with nothing playing.
    for (const Route& route : {Route{"WM_APPCOMMAND", byAppCommand}, Route{"shell hook", byShell}}) {
        SCOPED_TRACE(route.name);
        selectRow(listPanel->explorerView, rowNamed("a.wav"));
        listPanel->focusList = 1;

        EXPECT_TRUE(route.press(APPCOMMAND_MEDIA_PLAY_PAUSE)) << "handled";
        EXPECT_EQ(player->nowPlaying.state, 1) << "nothing played: the selected row plays";
        EXPECT_STREQ(listPanel->playingName, "a.wav");
        route.press(APPCOMMAND_MEDIA_PLAY_PAUSE);
        EXPECT_EQ(player->nowPlaying.state, 2);
        route.press(APPCOMMAND_MEDIA_PLAY_PAUSE);
        EXPECT_EQ(player->nowPlaying.state, 1);
        EXPECT_STREQ(listPanel->playingName, "a.wav");

        route.press(APPCOMMAND_MEDIA_NEXTTRACK);
        EXPECT_STREQ(listPanel->playingName, "b.wav");
        route.press(APPCOMMAND_MEDIA_PREVIOUSTRACK);
        EXPECT_STREQ(listPanel->playingName, "a.wav");
        route.press(APPCOMMAND_MEDIA_STOP);
        EXPECT_EQ(player->nowPlaying.state, 0);
    }
}

TEST(MediaKeys, OtherCommandsAndShellReportsPassBy) {
    SongFolder songs;
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    // A song is selected so that a play/pause wrongly taken from these messages would start it and
    // show in the state.
    selectRow(listPanel->explorerView, rowNamed("a.wav"));
    listPanel->focusList = 1;
    EXPECT_FALSE(byShell(APPCOMMAND_VOLUME_UP));
    // Another report of the shell that carries a play/pause command's bits.
    SendMessageA(mainWindow->mainWnd, shellHookMsg, HSHELL_WINDOWACTIVATED,
                 keyCommand(APPCOMMAND_MEDIA_PLAY_PAUSE));
    EXPECT_EQ(player->nowPlaying.state, 0);
}

}  // namespace
