// The settings dialog opened from the menu command and driven as its user drives it:
// what its pages show of the settings, what OK stores and writes, what Cancel leaves,
// the hotkeys while it is open, and the window size that ends the program.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/hotkeys.h"
#include "app/main_window.h"
#include "app/settings_sequence.h"
#include "mixi/mixi_bridge.h"
#include "res/resource_ids.h"
#include "res/settings_dialog_ids.h"
#include "settings/settings.h"
#include "settings/settings_dialog.h"
#include "tests/ui/settings_dialog_driver.h"
#include "tests/ui/tray_support.h"
#include "tests/ui/ui_app.h"

namespace {

// A combination no other test program of this desktop registers: Shift+Ctrl+Alt+F9.
constexpr uint16_t kOwnHotkey = 0x0778;

// Whether a program could take the combination now: false while the player holds it.
bool hotkeyFree() {
    // RegisterHotKey fails for a combination that is already held, so this try is the test itself:
    // taken is true when this call got the hotkey, which means it was free. The null window
    // registers it for this thread.
    const bool taken = RegisterHotKey(nullptr, 1, MOD_SHIFT | MOD_CONTROL | MOD_ALT, VK_F9) != 0;
    // Let go at once, or the probe itself would keep the player from registering it again after
    // the dialog.
    if (taken) UnregisterHotKey(nullptr, 1);
    return taken;
}

// The player holds kOwnHotkey as H1, as it would after a start with that setting.
void holdOwnHotkey() {
    // Released before H1 changes and registered after, so the registrations follow the settings.
    unregisterHotkeys(mainWindow->mainWnd);
    // The word is laid out as in a hotkey control: the key in the low byte, the modifiers in the
    // high one. 0x0778 is 0x78, VK_F9, with 0x07 for Shift (1), Control (2) and Alt (4).
    // RegisterHotKey uses other bits, with Alt as 1 and Shift as 4.
    settings->H1 = kOwnHotkey;
    registerHotkeys(mainWindow->mainWnd);
}

bool isChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
bool isEnabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
// HKM_SETHOTKEY takes the same word as the settings fields hold; 0 empties the control.
void setHotkey(HWND page, int id, uint16_t word) { SendDlgItemMessageA(page, id, HKM_SETHOTKEY, word, 0); }
uint16_t hotkeyOf(HWND page, int id) { return uint16_t(SendDlgItemMessageA(page, id, HKM_GETHOTKEY, 0, 0)); }

std::string textIn(HWND page, int id) {
    char text[300] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

bool fileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The shipped program started from a copy of the shipped folder with this settings text
// beside it: the client size of its main window, or 0x0 when none came up. It is closed
// again.
SIZE clientSizeAtStartWith(const std::string& settingsText) {
    // The program runs in a copy, so the settings it writes do not reach the shipped folder.
    TempFolder copy;
    // QP_DIST must be set and name the shipped folder.
    const std::string dist = std::getenv("QP_DIST");
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dist + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    // FindFirstFileA has already given the first entry, hence the loop test at the end. Folders
    // are passed over, so only the files at the top level are copied.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            CopyFileA((dist + "\\" + found.cFileName).c_str(), copy.file(found.cFileName).c_str(), FALSE);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Written after the copying, so it replaces a settings file that came with the shipped folder.
    copy.write("quorelplayer.ini", settingsText);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const std::string program = copy.file("quorelplayer.exe");
    if (!CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, copy.path().c_str(), &startup,
                        &process)) {
        return {};
    }
    HWND window = nullptr;
    // Looks every 50 ms for up to 20 seconds. The unsigned difference of the tick counts stays
    // right when the counter wraps round to 0.
    for (DWORD start = GetTickCount(); !window && GetTickCount() - start < 20000; Sleep(50)) {
        // Another player may have a window of the same class, so the search goes on through them
        // until one belongs to the started process.
        for (HWND w = FindWindowExA(nullptr, nullptr, "MUSIC_PLAYER_MAIN", nullptr); w && !window;
             w = FindWindowExA(nullptr, w, "MUSIC_PLAYER_MAIN", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == process.dwProcessId && IsWindowVisible(w)) window = w;
        }
    }
    SIZE size = {};
    if (window) {
        RECT client;
        GetClientRect(window, &client);
        // A client rectangle starts at 0, 0, so right and bottom are the width and height.
        size = {client.right, client.bottom};
        // Posted, so this process does not wait inside the other one's closing; the wait below has
        // a limit.
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    // A program that does not close within 20 seconds is ended by force, so it does not outlive
    // the test and keep its folder in use. This also covers the case where no window came up.
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return size;
}

class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(app.result(), 0); }

    TempFolder folder;
    UiApp app{folder.path()};
};

TEST_F(SettingsDialog, OkStoresWhatThePagesHoldAndWritesTheFile) {
    settings->MP = 3;  // bit 1 is read first: shown and stored as repeat
    settings->MI = 1;  // the plug-in is missing here
    holdOwnHotkey();
    // Only the OK can bring the file back, which the check after the dialog relies on.
    DeleteFileA(settings->filePath());
    const char* wallpaper = "C:\\壁紙\\表示.bmp";

    ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
        SendMessageA(mainWindow->mainWnd, WM_COMMAND, IDC_SETTINGS, 0);  // ignored while open
        EXPECT_EQ(settings->settingsDialogOpen, 1);
        EXPECT_TRUE(hotkeyFree()) << "the hotkeys are let go while the dialog is open";

        SetDlgItemTextA(showTab(dialog, WallpaperPage), IDC_WALLPAPER_PATH, wallpaper);
        HWND play = showTab(dialog, PlayPage);
        EXPECT_TRUE(isChecked(play, IDC_EXPLORER_REPEAT));
        click(play, IDC_PLAYLIST_RANDOM);
        EXPECT_TRUE(isChecked(play, IDC_GAPLESS));
        click(play, IDC_GAPLESS);
        click(showTab(dialog, WindowPage), IDC_OUTLINE);

        HWND minimised = showTab(dialog, MinimisedPage);
        click(minimised, IDC_ALIGN_RIGHT);
        click(minimised, IDC_STATUS_OUTLINE);
        // Clicked three times in all: off, on, and off again. The alignment and outline chosen
        // before it are still stored (MA and MT are 1), though the alignment buttons end up
        // disabled.
        click(minimised, IDC_SHOW_STATUS);
        EXPECT_FALSE(isEnabled(minimised, IDC_ALIGN_LEFT));
        EXPECT_FALSE(isEnabled(minimised, IDC_ALIGN_RIGHT));
        click(minimised, IDC_SHOW_STATUS);
        EXPECT_TRUE(isEnabled(minimised, IDC_ALIGN_LEFT));
        EXPECT_TRUE(isEnabled(minimised, IDC_ALIGN_RIGHT));
        click(minimised, IDC_SHOW_STATUS);

        HWND keyboard = showTab(dialog, KeyboardPage);
        setHotkey(keyboard, IDC_HOTKEY_NEXT, 0x0771);  // Shift+Ctrl+Alt+F2
        setHotkey(keyboard, IDC_HOTKEY_MINIMISE, 0);

        HWND mixi = showTab(dialog, MixiPage);
        // With the plug-in missing the box is disabled but still shows the stored setting, and OK
        // has to keep it.
        EXPECT_TRUE(isChecked(mixi, IDC_SEND_SONG));
        EXPECT_FALSE(isEnabled(mixi, IDC_SEND_SONG));

        HWND lists = showTab(dialog, ListsPage);
        EXPECT_FALSE(isChecked(lists, IDC_RESUME_SONG));
        EXPECT_TRUE(isChecked(lists, IDC_RESUME_PLAYING));
        EXPECT_FALSE(isEnabled(lists, IDC_RESUME_PAUSED)) << "only with the song resumed";
        click(lists, IDC_RESUME_SONG);
        EXPECT_TRUE(isEnabled(lists, IDC_RESUME_PAUSED));
        click(lists, IDC_RESUME_PAUSED);
        EXPECT_FALSE(isChecked(lists, IDC_SHOW_IMAGES));
        click(lists, IDC_SHOW_IMAGES);
        pressOk(dialog);
    }));

    EXPECT_EQ(settings->settingsDialogOpen, 0);
    EXPECT_FALSE(hotkeyFree()) << "registered again after OK";
    ASSERT_TRUE(fileExists(settings->filePath()));
    const std::unique_ptr<Settings> saved = savedSettings();
    EXPECT_STREQ(saved->WP, wallpaper);
    // MP was 3, whose lowest bit, 1, means repeat, so the page showed repeat and the OK stored
    // plain 1.
    EXPECT_EQ(saved->MP, 1);
    EXPECT_EQ(saved->PP, 4);
    EXPECT_EQ(saved->GP, 0);
    EXPECT_EQ(saved->WS, 0);
    EXPECT_EQ(saved->ST, 1);
    EXPECT_EQ(saved->MS, 0);
    EXPECT_EQ(saved->MA, 1);
    EXPECT_EQ(saved->MT, 1);
    EXPECT_EQ(saved->H1, kOwnHotkey);
    EXPECT_EQ(saved->H3, 0x0771);
    EXPECT_EQ(saved->H7, 0);
    EXPECT_EQ(saved->MI, 1) << "a disabled check box keeps its setting";
    EXPECT_EQ(saved->RS, 1);
    EXPECT_EQ(saved->RP, 1);
    EXPECT_EQ(saved->CS, 1);
    // The test sets the list's folder on no page; the OK saves the explorer list's folder as it
    // stands.
    EXPECT_STREQ(saved->LD, listPanel->currentDir);
    EXPECT_EQ(saved->JG, -21);
}

TEST_F(SettingsDialog, OkLeavesTheSettingsOfPagesThatWereNotMadeAsTheyAre) {
    Settings& s = *settings;
    std::strcpy(s.WP, "C:\\壁紙\\表示.bmp");
    s.MP = 1;
    s.PP = 4;
    s.WS = 2;  // not the running size: read as blank it would be a change that ends the program
    // Values other than 0, so reading a missing page as all off would change them.
    s.ST = s.MS = s.MA = s.MT = 1;
    s.MI = 1;
    // A copy, since s is the live settings the OK works on.
    const Settings before = s;
    // showSettingsDialog is a function pointer the settings command goes through, so the dialog
    // can be replaced without opening a window. It is put back as soon as the command returns.
    INT_PTR (*const realDialog)(HWND) = showSettingsDialog;
    // A dialog none of whose pages could be made, confirmed.
    showSettingsDialog = [](HWND) -> INT_PTR {
        settings->applySettingsDialog(SettingsPages{}, liveSettings());
        return IDOK;
    };
    SendMessageA(mainWindow->mainWnd, WM_COMMAND, IDC_SETTINGS, 0);
    showSettingsDialog = realDialog;

    EXPECT_TRUE(IsWindow(mainWindow->mainWnd));
    // The flags are added up so one comparison covers them; the sum is 0 when none reports a
    // change.
    EXPECT_EQ(s.windowSizeChanged + s.wallpaperChanged + s.explorerModeChanged + s.playlistModeChanged +
                  s.outlineChanged + s.statusShowChanged + s.statusAlignChanged + s.statusOutlineChanged,
              0);
    const std::unique_ptr<Settings> saved = savedSettings();
    for (const Settings* now : {&s, saved.get()}) {
        EXPECT_STREQ(now->WP, before.WP);
        EXPECT_EQ(now->MP, before.MP);
        EXPECT_EQ(now->PP, before.PP);
        EXPECT_EQ(now->WS, before.WS);
        EXPECT_EQ(now->ST, before.ST);
        EXPECT_EQ(now->MS, before.MS);
        EXPECT_EQ(now->MA, before.MA);
        EXPECT_EQ(now->MT, before.MT);
        const uint16_t hotkeys[] = {now->H1, now->H2, now->H3, now->H4, now->H5, now->H6, now->H7};
        const uint16_t hotkeysBefore[] = {before.H1, before.H2, before.H3, before.H4, before.H5, before.H6, before.H7};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(hotkeys[i], hotkeysBefore[i]) << "H" << i + 1;
        EXPECT_EQ(now->MI, before.MI);
    }
}

TEST_F(SettingsDialog, CancelChangesNothingButTakesTheHotkeysBack) {
    holdOwnHotkey();
    DeleteFileA(settings->filePath());
    ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
        EXPECT_TRUE(hotkeyFree());
        SetDlgItemTextA(showTab(dialog, WallpaperPage), IDC_WALLPAPER_PATH, "C:\\other.bmp");
        click(showTab(dialog, PlayPage), IDC_EXPLORER_RANDOM);
        // With OK this would end the program, so the window still standing at the end is a check
        // in itself.
        click(showTab(dialog, WindowPage), IDC_SIZE_1600);
        setHotkey(showTab(dialog, KeyboardPage), IDC_HOTKEY_EXPLORER, 0x0771);
        pressCancel(dialog);
    }));
    EXPECT_FALSE(hotkeyFree());
    EXPECT_FALSE(fileExists(settings->filePath()));
    EXPECT_STREQ(settings->WP, "");
    EXPECT_EQ(settings->MP, 0);
    EXPECT_EQ(settings->WS, 0);
    EXPECT_EQ(settings->H1, kOwnHotkey);
    EXPECT_EQ(settings->windowSizeChanged, 0);
    EXPECT_EQ(settings->settingsDialogOpen, 0);
    EXPECT_TRUE(IsWindow(mainWindow->mainWnd));
}

// Keys typed into a hotkey control as the keyboard sends them, modifiers first.
void typeHotkey(HWND control, UINT modifiers, UINT key) {
    // keys and flags run in step: entry i of one is the key for entry i of the other.
    const UINT keys[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    const UINT flags[] = {MOD_SHIFT, MOD_CONTROL, MOD_ALT};
    SetFocus(control);
    for (int i = 0; i < 3; ++i) {
        // Windows sends Alt, and keys pressed with Alt, as WM_SYSKEYDOWN; the control gets the
        // same messages here.
        if (modifiers & flags[i]) SendMessageA(control, keys[i] == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN, keys[i], 0);
    }
    SendMessageA(control, modifiers & MOD_ALT ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 0);
    // Bits 30 and 31 of lParam are set in a key-up message: the key was down and is being
    // released.
    SendMessageA(control, modifiers & MOD_ALT ? WM_SYSKEYUP : WM_KEYUP, key, 0xC0000000);
    for (int i = 2; i >= 0; --i) {
        if (modifiers & flags[i]) SendMessageA(control, keys[i] == VK_MENU ? WM_SYSKEYUP : WM_KEYUP, keys[i], 0xC0000000);
    }
}

TEST_F(SettingsDialog, AHotkeyAnotherProgramHoldsIsMarkedAndTriedAgainAfterOk) {
    constexpr UINT kAll = MOD_SHIFT | MOD_CONTROL | MOD_ALT;
    OtherProgramsHotkey other(kAll, VK_F10);
    ASSERT_TRUE(other.held());
    unregisterHotkeys(mainWindow->mainWnd);
    settings->H3 = 0x0779;  // Shift+Ctrl+Alt+F10, which the other program has
    settings->H4 = 0x077B;  // Shift+Ctrl+Alt+F12, free
    // The same word as H4, so only one of the two can be registered, and H5 finds the combination
    // taken by the player itself.
    settings->H5 = 0x077B;
    registerHotkeys(mainWindow->mainWnd);
    // Bit n stands for H(n+1), so 0x1C picks out H3, H4 and H5 (bits 2, 3 and 4), and 0x14 is bits
    // 2 and 4: H3 and H5 are missing.
    EXPECT_EQ(missingHotkeys() & 0x1C, 0x14) << "H3 is taken by the other program, H5 by H4";

    ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
        HWND keyboard = showTab(dialog, KeyboardPage);
        EXPECT_EQ(textIn(keyboard, IDC_TAKEN_NEXT), "使用中");
        EXPECT_EQ(textIn(keyboard, IDC_TAKEN_PREVIOUS), "");
        EXPECT_EQ(textIn(keyboard, IDC_TAKEN_STOP), "使用中");

        // Typed: marked as soon as the combination is in the control.
        struct Typed {
            UINT key;
            const char* mark;
        };
        // F10 is held by the other program and F12 by the player's own H4; F11 is free. It comes
        // first to take away the mark and last to show that the mark goes again. It also leaves
        // 0x077A in the stop control, so H4 and H5 no longer clash at OK.
        const Typed typed[] = {{VK_F11, ""}, {VK_F10, "使用中"}, {VK_F12, "使用中"}, {VK_F11, ""}};
        for (const Typed& t : typed) {
            typeHotkey(GetDlgItem(keyboard, IDC_HOTKEY_STOP), kAll, t.key);
            ASSERT_EQ(hotkeyOf(keyboard, IDC_HOTKEY_STOP), uint16_t(0x0700 | t.key));
            EXPECT_EQ(textIn(keyboard, IDC_TAKEN_STOP), t.mark) << std::hex << t.key;
        }
        EXPECT_EQ(textIn(keyboard, IDC_TAKEN_NEXT), "使用中") << "the stored one as it was found";

        // Before OK, because OK registers the hotkeys again and has to find this one free.
        other.release();
        pressOk(dialog);
    }));
    // Kept as the user set it, and the player has it now that it is free.
    EXPECT_EQ(savedSettings()->H3, 0x0779);
    // H3 got the combination let go above, and H5 was changed from H4's to Shift+Ctrl+Alt+F11, so
    // none of the three is missing.
    EXPECT_EQ(missingHotkeys() & 0x1C, 0);
    // The temporary tries to take the combination and cannot, which shows that the player holds
    // it.
    EXPECT_FALSE(OtherProgramsHotkey(kAll, VK_F10).held());
    unregisterHotkeys(mainWindow->mainWnd);
}

TEST_F(SettingsDialog, EachPageShowsTheSettingsByItsRules) {
    struct Case {
        int8_t mode;
        int explorerButton, playlistButton;
    };
    // The lowest of the bits 1, 2, 4 that is set names the mode.
    const Case modes[] = {
        {0, IDC_EXPLORER_NO_REPEAT, IDC_PLAYLIST_NO_REPEAT}, {1, IDC_EXPLORER_REPEAT, IDC_PLAYLIST_REPEAT},
        {2, IDC_EXPLORER_ONE_SONG, IDC_PLAYLIST_ONE_SONG},   {4, IDC_EXPLORER_RANDOM, IDC_PLAYLIST_RANDOM},
        {6, IDC_EXPLORER_ONE_SONG, IDC_PLAYLIST_ONE_SONG},   {7, IDC_EXPLORER_REPEAT, IDC_PLAYLIST_REPEAT},
        {8, IDC_EXPLORER_NO_REPEAT, IDC_PLAYLIST_NO_REPEAT}, {-4, IDC_EXPLORER_RANDOM, IDC_PLAYLIST_RANDOM},
    };
    // Indexed by i % 4; the last entry stands for the stored 5, which names none of the three
    // sizes.
    const int sizeButtons[] = {IDC_SIZE_800, IDC_SIZE_1280, IDC_SIZE_1600, IDC_SIZE_800};
    for (size_t i = 0; i < sizeof modes / sizeof modes[0]; ++i) {
        // Of the modes that are no single bit, 6 is 2 + 4 and counts as 2, 7 counts as 1, and 8
        // has none of the three bits. -4 is 0xFC in an int8_t, so of the three only 4 is set.
        const Case& c = modes[i];
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        settings->MP = settings->PP = c.mode;
        settings->WS = int8_t(i % 4 == 3 ? 5 : i % 4);  // 5 is shown as 800x450
        settings->ST = int8_t(i % 3);                     // only 1 is shown as on
        settings->MS = int8_t(i % 3);
        // The remainder 2 is neither on nor off: the switches have to show it as off, and the
        // alignment as left.
        settings->MA = int8_t(i % 3);
        settings->MT = int8_t(i % 3);
        settings->MI = int8_t(i % 3);
        ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
            HWND play = showTab(dialog, PlayPage);
            for (int id : {IDC_EXPLORER_NO_REPEAT, IDC_EXPLORER_REPEAT, IDC_EXPLORER_ONE_SONG, IDC_EXPLORER_RANDOM}) {
                EXPECT_EQ(isChecked(play, id), id == c.explorerButton) << id;
            }
            for (int id : {IDC_PLAYLIST_NO_REPEAT, IDC_PLAYLIST_REPEAT, IDC_PLAYLIST_ONE_SONG, IDC_PLAYLIST_RANDOM}) {
                EXPECT_EQ(isChecked(play, id), id == c.playlistButton) << id;
            }
            HWND window = showTab(dialog, WindowPage);
            for (int id : {IDC_SIZE_800, IDC_SIZE_1280, IDC_SIZE_1600}) {
                EXPECT_EQ(isChecked(window, id), id == sizeButtons[i % 4]) << id;
            }
            EXPECT_EQ(isChecked(window, IDC_OUTLINE), settings->ST == 1);
            HWND minimised = showTab(dialog, MinimisedPage);
            EXPECT_EQ(isChecked(minimised, IDC_SHOW_STATUS), settings->MS == 1);
            EXPECT_EQ(isEnabled(minimised, IDC_ALIGN_LEFT), settings->MS == 1);
            EXPECT_EQ(isEnabled(minimised, IDC_ALIGN_RIGHT), settings->MS == 1);
            EXPECT_EQ(isChecked(minimised, IDC_ALIGN_RIGHT), settings->MA == 1);
            EXPECT_EQ(isChecked(minimised, IDC_ALIGN_LEFT), settings->MA != 1);
            EXPECT_EQ(isChecked(minimised, IDC_STATUS_OUTLINE), settings->MT == 1);
            EXPECT_EQ(isChecked(showTab(dialog, MixiPage), IDC_SEND_SONG), settings->MI == 1);
            pressCancel(dialog);
        }));
    }
}

TEST_F(SettingsDialog, TheWallpaperHotkeysAndFeedAreShownAsStored) {
    // 能, like 表, has 0x5C, the backslash, as its second byte in Shift-JIS.
    std::strcpy(settings->WP, "D:\\絵\\能.bmp");
    // Key in the low byte, modifiers in the high one: 0x0445 is Alt+E and 0x0250 is Ctrl+P. 0x0C27
    // is Alt with the right arrow, where 0x08 is the extended-key flag and has to survive too; 0
    // is no hotkey.
    const uint16_t words[7] = {0x0445, 0x0250, 0x0C27, 0x0C25, 0x0128, 0x064D, 0};
    uint16_t* fields[7] = {&settings->H1, &settings->H2, &settings->H3, &settings->H4,
                           &settings->H5, &settings->H6, &settings->H7};
    for (int i = 0; i < 7; ++i) *fields[i] = words[i];
    const int controls[7] = {IDC_HOTKEY_EXPLORER, IDC_HOTKEY_PLAYLIST, IDC_HOTKEY_NEXT,    IDC_HOTKEY_PREVIOUS,
                             IDC_HOTKEY_STOP,     IDC_HOTKEY_MENU,     IDC_HOTKEY_MINIMISE};
    // With the plug-in running the feed can be switched; without it, not.
    for (uint8_t ready : {1, 0}) {
        mixiBridge->pluginReady = ready;
        ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
            EXPECT_EQ(textIn(showTab(dialog, WallpaperPage), IDC_WALLPAPER_PATH), settings->WP);
            HWND keyboard = showTab(dialog, KeyboardPage);
            for (int i = 0; i < 7; ++i) EXPECT_EQ(hotkeyOf(keyboard, controls[i]), words[i]) << i;
            EXPECT_EQ(isEnabled(showTab(dialog, MixiPage), IDC_SEND_SONG), ready == 1);
            pressCancel(dialog);
        }));
    }
}

// The loudness page: its mode and its two gains as stored, within the range it offers;
// what OK stores from them, a gain typed out of range cut to it, one that is no number
// left as it was.
TEST_F(SettingsDialog, TheLoudnessPageShowsAndStoresTheModeAndGains) {
    struct Case {
        int8_t mode, preamp, untagged;  // stored
        int shownMode, shownPreamp, shownUntagged;
        const char* typedPreamp;
        const char* typedUntagged;
        int chosenMode;
        int8_t savedPreamp, savedUntagged;
    };
    // In the second row 99 and -100 are cut to 15 and -15. In the third the stored mode 9 is shown
    // as 0 and the gains 40 and -40 as 15 and -15, but x is no number, so the OK keeps the stored
    // 40 and not the 15 the box had shown.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, "6", "-4", 3, 6, -4},
        {2, -3, 5, 2, -3, 5, "99", "-100", 1, 15, -15},
        {9, 40, -40, 0, 15, -15, "x", "", 2, 40, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typedPreamp);
        settings->RG = c.mode;
        settings->RA = c.preamp;
        settings->RU = c.untagged;
        ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
            char tabText[32] = {};
            TCITEMA tab = {};
            tab.mask = TCIF_TEXT;
            tab.pszText = tabText;
            tab.cchTextMax = sizeof tabText;
            SendDlgItemMessageA(dialog, IDC_SETTINGS_TABS, TCM_GETITEMA, LoudnessPage, LPARAM(&tab));
            EXPECT_STREQ(tabText, "音量設定");
            HWND page = showTab(dialog, LoudnessPage);
            EXPECT_EQ(SendDlgItemMessageA(page, IDC_LOUDNESS_MODE, CB_GETCOUNT, 0, 0), 4);
            EXPECT_EQ(SendDlgItemMessageA(page, IDC_LOUDNESS_MODE, CB_GETCURSEL, 0, 0), c.shownMode);
            EXPECT_EQ(textIn(page, IDC_LOUDNESS_PREAMP), std::to_string(c.shownPreamp));
            EXPECT_EQ(textIn(page, IDC_LOUDNESS_UNTAGGED), std::to_string(c.shownUntagged));
            // The arrows step the box's value and stop at the range's end.
            SendDlgItemMessageA(page, IDC_LOUDNESS_PREAMP_SPIN, UDM_SETPOS32, 0, 16);
            EXPECT_EQ(textIn(page, IDC_LOUDNESS_PREAMP), "15");
            // CB_SETCURSEL sends no notification, so the mode is stored only if the OK reads the
            // list itself.
            SendDlgItemMessageA(page, IDC_LOUDNESS_MODE, CB_SETCURSEL, WPARAM(c.chosenMode), 0);
            SetDlgItemTextA(page, IDC_LOUDNESS_PREAMP, c.typedPreamp);
            SetDlgItemTextA(page, IDC_LOUDNESS_UNTAGGED, c.typedUntagged);
            pressOk(dialog);
        }));
        const std::unique_ptr<Settings> saved = savedSettings();
        for (const Settings* now : {settings, saved.get()}) {
            EXPECT_EQ(now->RG, c.chosenMode);
            EXPECT_EQ(now->RA, c.savedPreamp);
            EXPECT_EQ(now->RU, c.savedUntagged);
        }
    }
}

// A device chosen before that is not there now (unplugged) stays chosen through an OK that
// does not touch it; the first row is the system's default.
TEST_F(SettingsDialog, TheOutputDeviceIsChosenOnThePlayPage) {
    std::strcpy(settings->OD, "ヘッドホン (USB)");
    auto rowText = [](HWND list, LRESULT row) {
        char text[64] = {};
        // CB_GETLBTEXT takes no buffer size, so a text that would not fit with its terminator is
        // not fetched and comes back empty.
        if (SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(row), 0) < LRESULT(sizeof text))
            SendMessageA(list, CB_GETLBTEXT, WPARAM(row), LPARAM(text));
        return std::string(text);
    };
    ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
        HWND list = GetDlgItem(showTab(dialog, PlayPage), IDC_OUTPUT_DEVICE);
        EXPECT_EQ(rowText(list, 0), "既定のデバイス");
        // The missing device must be the selected row, as the OK that follows touches nothing and
        // still has to store its name.
        EXPECT_EQ(rowText(list, SendMessageA(list, CB_GETCURSEL, 0, 0)), "ヘッドホン (USB)");
        pressOk(dialog);
    }));
    EXPECT_STREQ(savedSettings()->OD, "ヘッドホン (USB)");

    ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
        HWND list = GetDlgItem(showTab(dialog, PlayPage), IDC_OUTPUT_DEVICE);
        SendMessageA(list, CB_SETCURSEL, 0, 0);
        pressOk(dialog);
    }));
    EXPECT_STREQ(settings->OD, "");
    EXPECT_STREQ(savedSettings()->OD, "");
}

TEST_F(SettingsDialog, OpensOnTheTabShownLast) {
    settings->settingsTab = MinimisedPage;
    ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_SETTINGS_TABS, TCM_GETCURSEL, 0, 0), MinimisedPage);
        EXPECT_NE(GetDlgItem(showTab(dialog, MinimisedPage), IDC_SHOW_STATUS), nullptr);
        showTab(dialog, KeyboardPage);
        // The tab is remembered even when the dialog is cancelled.
        pressCancel(dialog);
    }));
    EXPECT_EQ(settings->settingsTab, KeyboardPage);
    ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_SETTINGS_TABS, TCM_GETCURSEL, 0, 0), KeyboardPage);
        int shown = 0;
        char name[16];
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            GetClassNameA(child, name, sizeof name);
            // #32770 is the window class of dialogs, which the pages are; children of other
            // classes are passed over, and so are hidden pages. A page left visible beside the
            // current one would raise the count to 2.
            if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(child)) continue;
            ++shown;
            EXPECT_NE(GetDlgItem(child, IDC_HOTKEY_EXPLORER), nullptr) << "the keyboard page";
        }
        EXPECT_EQ(shown, 1);
        pressCancel(dialog);
    }));
}

TEST_F(SettingsDialog, ANewWindowSizeEndsTheProgramAndTheNextStartUsesIt) {
    // Answers both font buttons below with the same face, height and colour, so it has to live
    // through the whole dialog.
    const FontDialogStandIn chosen("IPAGothic", -40, RGB(0, 0, 255));
    HWND mainWnd = mainWindow->mainWnd;
    ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
        HWND window = showTab(dialog, WindowPage);
        click(window, IDC_SIZE_1280);
        click(window, IDC_MAIN_FONT);
        click(showTab(dialog, MinimisedPage), IDC_STATUS_FONT);
        pressOk(dialog);
    }));
    ASSERT_EQ(FontDialogStandIn::calls, 2);
    EXPECT_FALSE(IsWindow(mainWnd));
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the program ends";

    const std::unique_ptr<Settings> saved = savedSettings();
    EXPECT_EQ(saved->WS, 1);
    EXPECT_STREQ(saved->mainFont.lfFaceName, "IPAGothic");
    EXPECT_STREQ(saved->statusFont.lfFaceName, "IPAGothic");
    EXPECT_EQ(saved->JA, RGB(0, 0, 255));
    // The height chosen at 800x450 lands in neither size's tag.
    EXPECT_EQ(saved->JG, -21);
    // The chosen -40 is dropped: the face and colour are stored, while all three heights of both
    // fonts stay as they were.
    EXPECT_EQ(saved->JH, 32);
    EXPECT_EQ(saved->JI, 40);
    EXPECT_EQ(saved->KG, -21);
    EXPECT_EQ(saved->KH, 32);
    EXPECT_EQ(saved->KI, 40);

    // The file this run wrote is given to the real program, so the check covers both the saved
    // text and how a start reads it.
    const SIZE next = clientSizeAtStartWith(app.settingsFolder.read("quorelplayer.ini"));
    EXPECT_EQ(next.cx, 1280);
    EXPECT_EQ(next.cy, 720);
}

}  // namespace
