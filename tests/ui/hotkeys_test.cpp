// The seven hotkeys: how a hotkey word becomes a registered key, each hotkey message
// reaching its action, and the minimise toggle.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "app/hotkey_repeat.h"
#include "app/hotkeys.h"
#include "app/main_window.h"
#include "app/settings_sequence.h"
#include "miniwin/mini_window.h"
#include "player/player.h"
#include "res/resource_ids.h"
#include "settings/settings.h"
#include "tests/ui/focus_watch.h"
#include "tests/ui/tray_support.h"
#include "tests/ui/ui_app.h"

namespace {

void hotkey(WPARAM id) { SendMessageA(mainWindow->mainWnd, WM_HOTKEY, id, 0); }

// A key the test holds down without pressing it on the desktop the tests share.
struct HeldKey {
    explicit HeldKey(UINT held) {
        key = held;
        down = false;
        hotkeyKeyState = state;
    }
    ~HeldKey() { hotkeyKeyState = GetAsyncKeyState; }
    static SHORT WINAPI state(int asked) { return down && UINT(asked) == key ? SHORT(0x8000) : 0; }
    static UINT key;
    static bool down;
};
UINT HeldKey::key = 0;
bool HeldKey::down = false;

void pumpFor(DWORD ms) {
    for (const DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(5)) pumpMessages();
}

// The system's hotkey message for a key with modifiers, as its repeats come too.
void postHotkey(WPARAM id, UINT modifiers, UINT key) {
    PostMessageA(mainWindow->mainWnd, WM_HOTKEY, id, MAKELPARAM(modifiers, key));
    pumpMessages();
}

// Whether another window of this desktop could take the key: false while the player
// holds it.
bool isFree(UINT modifiers, UINT key) {
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    const bool registered = RegisterHotKey(other, 1, modifiers, key) != 0;
    UnregisterHotKey(other, 1);
    DestroyWindow(other);
    return registered;
}

TEST(Hotkeys, TheWordsHighByteBecomesTheModifiers) {
    struct Case {
        uint16_t word;
        UINT modifiers;
    };
    const Case cases[] = {
        {0x0650, MOD_CONTROL | MOD_ALT},  // Ctrl+Alt+P
        {0x0141, MOD_SHIFT},
        {0x0241, MOD_CONTROL},
        {0x0441, MOD_ALT},
        {0x0741, MOD_SHIFT | MOD_CONTROL | MOD_ALT},
        {0x0827, 0},  // the extended flag alone
        {0x0C27, MOD_ALT},
        {0x0000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(hotkeyModifiers(c.word), c.modifiers) << std::hex << c.word;
}

TEST(Hotkeys, TheWordsAreRegisteredForTheMainWindowUntilUnregistered) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // Keys no other test of this desktop registers (the tests may run side by side).
    unregisterHotkeys(mainWindow->mainWnd);
    settings->H3 = 0x0650;  // Ctrl+Alt+P
    settings->H4 = 0x0851;  // extended Q: Q alone
    ASSERT_TRUE(isFree(MOD_CONTROL | MOD_ALT, 'P'));
    ASSERT_TRUE(isFree(0, 'Q'));

    registerHotkeys(mainWindow->mainWnd);
    EXPECT_FALSE(isFree(MOD_CONTROL | MOD_ALT, 'P'));
    EXPECT_FALSE(isFree(0, 'Q'));

    unregisterHotkeys(mainWindow->mainWnd);
    EXPECT_TRUE(isFree(MOD_CONTROL | MOD_ALT, 'P'));
    EXPECT_TRUE(isFree(0, 'Q'));
}

int dialogRuns = 0;
bool freeWhileOpen = false;
INT_PTR recordingDialog(HWND) {
    ++dialogRuns;
    freeWhileOpen = isFree(MOD_CONTROL | MOD_SHIFT, VK_F9);
    return dialogRuns == 1 ? IDCANCEL : IDOK;
}

TEST(Hotkeys, TheSettingsDialogHasTheKeysWhileItIsOpen) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    unregisterHotkeys(mainWindow->mainWnd);
    settings->H3 = 0x0378;  // Ctrl+Shift+F9
    registerHotkeys(mainWindow->mainWnd);
    INT_PTR (*const realDialog)(HWND) = showSettingsDialog;
    showSettingsDialog = recordingDialog;
    dialogRuns = 0;
    for (int run = 1; run <= 2; ++run) {  // cancelled, then accepted
        SendMessageA(mainWindow->mainWnd, WM_COMMAND, IDC_SETTINGS, 0);
        EXPECT_EQ(dialogRuns, run);
        EXPECT_TRUE(freeWhileOpen);
        EXPECT_FALSE(isFree(MOD_CONTROL | MOD_SHIFT, VK_F9)) << "registered again after run " << run;
    }
    showSettingsDialog = realDialog;
    unregisterHotkeys(mainWindow->mainWnd);
}

// a.wav of the song folder playing.
class HotkeysPlaying : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(app.result(), 0);
        doubleClickRow(listPanel->explorerView, rowNamed("a.wav"));
        ASSERT_STREQ(listPanel->playingName, "a.wav");
    }
    SongFolder songs;
    UiApp app{songs.temp.path()};
};

TEST_F(HotkeysPlaying, NextPreviousAndStopReachThePlayer) {
    hotkey(1026);
    EXPECT_STREQ(listPanel->playingName, "b.wav");
    hotkey(1027);
    hotkey(1027);
    EXPECT_STREQ(listPanel->playingName, "c.wav") << "previous wraps round the order";
    hotkey(1028);
    EXPECT_EQ(player->nowPlaying.state, 0);
    EXPECT_EQ(listPanel->playingList, 0);
}

// Windows repeats a held key about every 33 ms once it has waited up to a second; Wine
// does so even for a key registered not to repeat.
TEST_F(HotkeysPlaying, AHeldKeyActsOnceAndEachNewPressActsAgain) {
    HeldKey right(VK_RIGHT);

    // Held for a first press and twenty repeats: one song on.
    HeldKey::down = true;
    postHotkey(1026, MOD_ALT, VK_RIGHT);
    pumpFor(300);
    for (int i = 0; i < 20; ++i) {
        postHotkey(1026, MOD_ALT, VK_RIGHT);
        pumpFor(33);
    }
    EXPECT_STREQ(listPanel->playingName, "b.wav");

    // Let go and pressed again, quickly: a second song on, a skip per press.
    HeldKey::down = false;
    pumpFor(60);
    HeldKey::down = true;
    postHotkey(1026, MOD_ALT, VK_RIGHT);
    EXPECT_STREQ(listPanel->playingName, "c.wav");

    // Another hotkey while this key is still down is a press of its own.
    postHotkey(1027, MOD_ALT, VK_LEFT);
    EXPECT_STREQ(listPanel->playingName, "b.wav");

    // A key whose state never comes up again: after a pause no repeat leaves, the next
    // message is a press.
    postHotkey(1026, MOD_ALT, VK_RIGHT);
    EXPECT_STREQ(listPanel->playingName, "c.wav");
    pumpFor(1400);
    postHotkey(1026, MOD_ALT, VK_RIGHT);
    EXPECT_STREQ(listPanel->playingName, "a.wav") << "next wraps round the order";
}

TEST(Hotkeys, TheListKeysChooseAListAndLeaveAMinimisedWindowDown) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    HWND main = mainWindow->mainWnd;
    struct Case {
        WPARAM id;
        int list;
        HWND view;
    };
    const Case cases[] = {{1024, 1, listPanel->explorerView}, {1025, 2, listPanel->playlistView}};
    FocusWatch watch;
    for (const Case& c : cases) {
        ASSERT_TRUE(takeForeground(main));
        hotkey(c.id);
        EXPECT_EQ(listPanel->focusList, c.list);
        expectFocusOn(watch, c.view);
    }
    // The system gives no child of a minimised window the focus: the list is the one the
    // buttons and the menu key act on, and the window stays down.
    minimiseMainWindow();
    for (const Case& c : cases) {
        hotkey(c.id);
        EXPECT_EQ(listPanel->focusList, c.list);
        EXPECT_TRUE(IsIconic(main));
        EXPECT_FALSE(IsWindowVisible(main));
    }
}

TEST(Hotkeys, TheMenuKeyShowsTheMenuOfTheListUsedLast) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    ASSERT_EQ(listPanel->focusList, 0);
    // The first item tells the three menus apart.
    const unsigned firstItems[] = {IDC_OPEN_PLAYLIST, IDC_ADD_TO_PLAYLIST, IDC_REMOVE_FROM_PLAYLIST};
    for (int list : {0, 1, 2}) {
        listPanel->focusList = list;
        const std::vector<unsigned> menu = menuOpenedBy([] { hotkey(1029); });
        ASSERT_FALSE(menu.empty()) << "focus " << list;
        EXPECT_EQ(menu.front(), firstItems[list]) << "focus " << list;
        EXPECT_EQ(menu.back(), unsigned(IDC_EXIT));
    }
}

TEST(Hotkeys, TheMinimiseKeyMinimisesStoringThePositionAndRestores) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    HWND main = mainWindow->mainWnd;
    SetWindowPos(main, nullptr, 150, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    hotkey(1032);
    EXPECT_TRUE(IsIconic(main));
    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_EQ(settings->PX, 150);
    EXPECT_EQ(settings->PY, 70);
    EXPECT_TRUE(IsWindowVisible(miniWindow->window)) << "MS is 1 by default";

    hotkey(1032);
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(IsWindowVisible(miniWindow->window));
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 70);
}

}  // namespace
