// The notification-area icon: added in rounds while the shell times out and again when
// the taskbar comes back; its clicks; minimising to it and coming back; and the status
// window's menu, whose exit ends the program with the usual saving.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/main_window_proc.h"
#include "app/tray_icon.h"
#include "miniwin/mini_window.h"
#include "player/player.h"
#include "res/resource_ids.h"
#include "settings/settings.h"
#include "tests/ui/focus_watch.h"
#include "tests/ui/tray_support.h"
#include "tests/ui/ui_app.h"

namespace {

// A shell that answers each add as its script says, and knows whether the icon is there.
enum class Answer { Added, TimedOutButAdded, TimedOut, Refused };

// Takes the place of the shell through the shellNotifyIcon pointer while it lives. Only one may
// live at a time: a second would take over current, and the first destructor to run would clear it
// and put the real function back.
struct FakeShell {
    explicit FakeShell(std::vector<Answer> answers) : script(std::move(answers)) {
        current = this;
        shellNotifyIcon = answer;
    }
    ~FakeShell() {
        shellNotifyIcon = Shell_NotifyIconA;
        current = nullptr;
    }

    // The pointer takes a plain function, so this is static and finds its object through current.
    static BOOL WINAPI answer(DWORD message, PNOTIFYICONDATAA data) {
        FakeShell& shell = *current;
        switch (message) {
        case NIM_ADD: {
            ++shell.adds;
            // The record may be shorter than the full structure, so no more than its own cbSize is
            // copied, and never more than fits here.
            std::memcpy(&shell.added, data, std::min<size_t>(data->cbSize, sizeof shell.added));
            // An icon that is already there cannot be added twice. The attempt has been counted by
            // now, so adds shows calls that were not needed.
            if (shell.present) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            // Past the end of the script each add is refused, so a caller that asks too often gets
            // a final answer instead of more time-outs.
            const Answer a = shell.next < shell.script.size() ? shell.script[shell.next++] : Answer::Refused;
            // After TimedOutButAdded the icon is there although the call reports a time-out; only
            // a later NIM_MODIFY can tell the caller so.
            if (a == Answer::Added || a == Answer::TimedOutButAdded) shell.present = true;
            if (a == Answer::Added) return TRUE;
            SetLastError(a == Answer::Refused ? ERROR_ACCESS_DENIED : ERROR_TIMEOUT);
            return FALSE;
        }
        case NIM_MODIFY:
            // A shell of the first version knows no larger record.
            if (shell.firstVersion && data->cbSize > NOTIFYICONDATAA_V1_SIZE) {
                // Refusing the larger record is what makes the caller fall back to the first
                // version's size, which the tip test checks.
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            // Only a change of the tip is recorded, so a modify without NIF_TIP, such as one
            // asking whether the icon exists, does not overwrite the last tip.
            if (shell.present && (data->uFlags & NIF_TIP)) {
                std::memcpy(&shell.tipped, data, std::min<size_t>(data->cbSize, sizeof shell.tipped));
            }
            // The result doubles as the answer to whether the icon exists.
            return shell.present;
        case NIM_DELETE:
            shell.present = false;
            return TRUE;
        }
        return FALSE;
    }

    std::vector<Answer> script;
    size_t next = 0;
    bool present = false;
    bool firstVersion = false;
    int adds = 0;
    NOTIFYICONDATAA added = {};
    // The last record that changed the tip.
    NOTIFYICONDATAA tipped = {};
    static FakeShell* current;
};
FakeShell* FakeShell::current = nullptr;

TEST(TrayIcon, TheShellIsAskedAgainWhileItTimesOut) {
    using A = Answer;
    struct Case {
        const char* name;
        std::vector<Answer> script;
        bool added;
        int adds;
    };
    // Each round holds two adds, and a further round follows only time-outs. Three time-outs and a
    // success therefore take 4 adds, the last being the second of round two, while a refusal ends
    // the attempt at once, as add 3 in the last case. An add that timed out but arrived must be
    // noticed without a second one, so its count is 1.
    const Case cases[] = {
        {"answered at once", {A::Added}, true, 1},
        {"asked again at once after a time-out", {A::TimedOut, A::Added}, true, 2},
        {"a round after two time-outs", {A::TimedOut, A::TimedOut, A::TimedOut, A::Added}, true, 4},
        {"a timed-out add that arrived all the same", {A::TimedOutButAdded}, true, 1},
        {"refused", {A::Refused}, false, 1},
        {"refused in the second round", {A::TimedOut, A::TimedOut, A::Refused}, false, 3},
    };
    // Made-up handles will do, because the fake shell only copies them.
    HWND window = reinterpret_cast<HWND>(0x1234);
    HICON icon = reinterpret_cast<HICON>(0x5678);
    for (const Case& c : cases) {
        // A new shell for each case starts again with no icon, no adds and the first answer of its
        // own script.
        FakeShell shell(c.script);
        EXPECT_EQ(addTrayIcon(window, icon), c.added) << c.name;
        EXPECT_EQ(shell.adds, c.adds) << c.name;
    }

    FakeShell shell({A::Added});
    addTrayIcon(window, icon);
    const NOTIFYICONDATAA& r = shell.added;
    // Six fields of 4 bytes and a tip of 64 make 88, the size of the first version's record in a
    // 32-bit build.
    EXPECT_EQ(r.cbSize, 88u);
    EXPECT_EQ(r.hWnd, window);
    EXPECT_EQ(r.uID, 0u);
    EXPECT_EQ(r.uFlags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(r.uCallbackMessage, 1044u);
    EXPECT_EQ(r.hIcon, icon);
    EXPECT_STREQ(r.szTip, "MusicPlayer「Velmora」");
    removeTrayIcon(window);
    EXPECT_FALSE(shell.present);
}

std::string repeated(const char* text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

TEST(TrayIcon, TheTipNamesThePlayingSongAndThenTheProgramAgain) {
    SongFolder songs;
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    HWND main = mainWindow->mainWnd;
    // One answer for the add on the next line and one for the add after the taskbar message near
    // the end; any further add would be refused.
    FakeShell shell({Answer::Added, Answer::Added});
    ASSERT_TRUE(addTrayIcon(main, mainWindow->appIcon));
    // A reference, so each check below sees the latest record that set the tip.
    const NOTIFYICONDATAA& tip = shell.tipped;

    doubleClickRow(listPanel->explorerView, rowNamed("a.wav"));
    EXPECT_STREQ(tip.szTip, "♪a を再生中...");
    EXPECT_EQ(tip.cbSize, NOTIFYICONDATAA_V2_SIZE);
    EXPECT_EQ(tip.hWnd, main);
    EXPECT_EQ(tip.uFlags, UINT(NIF_TIP));
    struct Step {
        WORD command;
        const char* tip;
    };
    // Only a song that is actually sounding is named: pausing brings back the program's name just
    // as stopping does.
    const Step steps[] = {{IDC_PAUSE, "MusicPlayer「Velmora」"},
                          {IDC_RESUME, "♪a を再生中..."},
                          {IDC_STOP, "MusicPlayer「Velmora」"}};
    for (const Step& step : steps) {
        SendMessageA(main, WM_COMMAND, step.command, 0);
        EXPECT_STREQ(tip.szTip, step.tip) << step.command;
    }

    // Cut on a character: the tip holds 127 bytes from this shell, 63 from a first one.
    NowPlaying& n = player->nowPlaying;
    // ♪ and 表 take two bytes each here, so the title is 2 + 60 = 62 bytes and the artist 1 + 62 =
    // 63. For the larger record ♪, the title, " / z" and 29 of 表 make 2 + 62 + 4 + 58 = 126 bytes;
    // one more would need 128, over the 127 allowed. For the first version 2 + 2 + 58 = 62 bytes
    // fit into 63.
    const std::string title = "xy" + repeated("表", 30), artist = "z" + repeated("表", 31);
    FileInfoBlock block = {};
    block.length = 30;
    for (bool firstVersion : {false, true}) {
        shell.firstVersion = firstVersion;
        player->panel.updatePanel(PanelEvent::Stopped);
        // The tags have to be in place before Started is reported, because the tip is made from
        // them then.
        std::strcpy(n.tags.title, title.c_str());
        std::strcpy(n.tags.artist, artist.c_str());
        player->panel.updatePanel(PanelEvent::Started, "a.wav", &block, "WAVE");
        const std::string expected =
            firstVersion ? "♪xy" + repeated("表", 29) : "♪" + title + " / z" + repeated("表", 29);
        EXPECT_EQ(tip.szTip, expected) << firstVersion;
        EXPECT_EQ(tip.cbSize, firstVersion ? NOTIFYICONDATAA_V1_SIZE : NOTIFYICONDATAA_V2_SIZE);
    }

    // An icon added again when the taskbar comes back names the song too.
    shell.firstVersion = false;
    removeTrayIcon(main);
    // Cleared so that the song's name found below can only come from a record sent after the
    // taskbar message.
    std::memset(&shell.tipped, 0, sizeof shell.tipped);
    SendMessageA(main, taskbarCreatedMsg, 0, 0);
    // The add itself carries the program's name; the song's name follows in a separate modify,
    // which is the record tip refers to.
    EXPECT_EQ(shell.added.szTip, std::string("MusicPlayer「Velmora」"));
    EXPECT_EQ(tip.szTip, "♪" + title + " / z" + repeated("表", 29));
    player->panel.updatePanel(PanelEvent::Stopped);
    EXPECT_STREQ(tip.szTip, "MusicPlayer「Velmora」");
}

TEST(TrayIcon, TheShellsOwnIconComesAndGoes) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // With no flags set a modify changes nothing and only succeeds if the icon exists. The icon is
    // found by its window and its id, and the zeroed uID matches the 0 that addTrayIcon uses.
    NOTIFYICONDATAA probe = {};
    probe.cbSize = NOTIFYICONDATAA_V1_SIZE;
    probe.hWnd = mainWindow->mainWnd;
    ASSERT_TRUE(addTrayIcon(mainWindow->mainWnd, mainWindow->appIcon));
    EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &probe)) << "the icon is there";
    removeTrayIcon(mainWindow->mainWnd);
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &probe)) << "no icon stays behind";
}

TEST(TrayIcon, ANewTaskbarGetsTheIconAgainAndARefusalEndsTheProgram) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    ASSERT_NE(taskbarCreatedMsg, 0u);
    HWND main = mainWindow->mainWnd;
    {
        // The inner block ends this fake before the next one is made, since two must not overlap.
        FakeShell shell({Answer::Added});
        SendMessageA(main, taskbarCreatedMsg, 0, 0);
        EXPECT_EQ(shell.adds, 1);
        EXPECT_EQ(shell.added.hWnd, main);
        EXPECT_TRUE(IsWindow(main));
    }
    // With the file deleted first, finding it again at the end proves that the exit wrote it.
    DeleteFileA(settings->filePath());
    FakeShell shell({Answer::Refused});
    SendMessageA(main, taskbarCreatedMsg, 0, 0);
    // The window is destroyed before SendMessageA returns, so no pumping is needed here.
    EXPECT_FALSE(IsWindow(main));
    EXPECT_NE(GetFileAttributesA(settings->filePath()), INVALID_FILE_ATTRIBUTES) << "the exit sequence saved";
}

TEST(TrayIcon, MinimisingHidesTheWindowAndMSDecidesOnTheStrip) {
    for (int8_t ms : {1, 0}) {
        SCOPED_TRACE(ms);
        TempFolder temp;
        UiApp app(temp.path());
        ASSERT_EQ(app.result(), 0);
        settings->MS = ms;
        HWND main = mainWindow->mainWnd, strip = miniWindow->window;
        ASSERT_TRUE(strip);
        EXPECT_EQ(GetWindow(main, GW_OWNER), mainWindow->ownerWnd) << "an owned window has no taskbar button";
        EXPECT_FALSE(IsWindowVisible(strip));

        // The main window is brought to the front before the watch starts, so the activation
        // counted at the end belongs to its return from the tray.
        ASSERT_TRUE(takeForeground(main));
        FocusWatch watch;
        minimiseMainWindow();
        EXPECT_TRUE(IsIconic(main));
        EXPECT_FALSE(IsWindowVisible(main));
        EXPECT_EQ(IsWindowVisible(strip) != FALSE, ms == 1);
        if (ms == 1) {
            const LONG exStyle = GetWindowLongA(strip, GWL_EXSTYLE);
            EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
            EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW) << "no taskbar button";
            EXPECT_TRUE(exStyle & WS_EX_LAYERED);
            EXPECT_EQ(watch.activations(strip), 0) << "shown without activation";
        }

        // A double click holds two releases and nothing more of its own.
        SendMessageA(main, kTrayMessage, 0, WM_LBUTTONDBLCLK);
        EXPECT_TRUE(IsIconic(main));
        SendMessageA(main, kTrayMessage, 0, WM_LBUTTONUP);
        EXPECT_FALSE(IsIconic(main));
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_FALSE(IsWindowVisible(strip));
        EXPECT_EQ(watch.activations(strip), 0);
        EXPECT_GT(watch.activations(main), 0) << "brought to the front";
    }
}

TEST(TrayIcon, TheIconsRightClickShowsTheMainMenu) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // The ids in the order of the menu, with 0 for a separator.
    const std::vector<unsigned> main = {IDC_OPEN_PLAYLIST, IDC_SAVE_PLAYLIST, 0, IDC_GO_TO_PLAYING_FOLDER, 0,
                                        IDC_SETTINGS,      0,                 IDC_CANCEL_MENU, 0, IDC_EXIT};
    EXPECT_EQ(menuOpenedBy([] { SendMessageA(mainWindow->mainWnd, kTrayMessage, 0, WM_RBUTTONUP); }), main);
}

// A window of the test in front, as another program's would be.
HWND windowInFront() {
    // Made at the first call and kept for the rest of the run; later calls only bring it to the
    // front again.
    static HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(other);
    return other;
}

// Whether a WM_NULL waits for the window; the rest of its queue is dispatched.
bool nullMessageWaits(HWND window) {
    bool found = false;
    MSG message;
    // Takes the messages out until none is left for the window, so a call also clears any WM_NULL
    // posted earlier and the next call reports only newer ones.
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {
        if (message.message == WM_NULL) found = true;
        DispatchMessageA(&message);
    }
    return found;
}

// While a menu is open its owner is in front, so that a click elsewhere closes it and
// the keys reach it; a message posted after it lets the menu's loop end.
TEST(PopupMenus, TheOwnerIsInFrontWhileItsMenuIsOpen) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    HWND main = mainWindow->mainWnd;
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the icon's right click", [=] { SendMessageA(main, kTrayMessage, 0, WM_RBUTTONUP); }},
        {"the menu hotkey", [=] { SendMessageA(main, WM_HOTKEY, 1029, 0); }},
        {"a right click in the window", [=] { SendMessageA(main, WM_RBUTTONUP, 0, MAKELPARAM(10, 60)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the queue, so that a WM_NULL left by the case before cannot pass for this one's.
        nullMessageWaits(main);
        // With another window in front beforehand, finding the main window there while the menu is
        // open shows that opening the menu brought it forward.
        const HWND other = windowInFront();
        EXPECT_FALSE(menuOpenedBy(c.open).empty());
        EXPECT_NE(foregroundWhileMenuOpen(), other);
        EXPECT_EQ(foregroundWhileMenuOpen(), main);
        EXPECT_TRUE(nullMessageWaits(main));
    }

    // The strip's menu opens on the status thread, so it is tested apart from the table, with the
    // helper that looks for a popup on that thread.
    minimiseMainWindow();
    HWND strip = miniWindow->window;
    ASSERT_TRUE(IsWindowVisible(strip));
    windowInFront();
    HWND foreground = nullptr;
    const std::vector<unsigned> menu = statusMenuOpenedBy(
        [&] {
            // Posted rather than sent: a sent release would not return until the menu had closed,
            // and the helper has to run on to find, read and close it. Messages posted to one
            // window arrive in order, so the press comes before the release.
            PostMessageA(strip, WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(10, 10));
            PostMessageA(strip, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(10, 10));
        },
        &foreground);
    EXPECT_FALSE(menu.empty());
    EXPECT_EQ(foreground, strip) << "the strip's menu";
}

TEST(StatusWindowMenu, ItHoldsRestoreCancelAndExitAndRestoreBringsTheWindowBack) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    HWND main = mainWindow->mainWnd, strip = miniWindow->window;
    minimiseMainWindow();
    ASSERT_TRUE(IsWindowVisible(strip));

    // A right click on the text: the press and the release, both on the "title bar".
    const std::vector<unsigned> menu = statusMenuOpenedBy([&] {
        PostMessageA(strip, WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(10, 10));
        PostMessageA(strip, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(10, 10));
    });
    EXPECT_EQ(menu, (std::vector<unsigned>{IDC_RESTORE_WINDOW, 0, IDC_CANCEL_MENU, 0, IDC_EXIT}));

    // Cancel comes first and must leave the status window working, so that the restore posted
    // after it still takes effect.
    PostMessageA(strip, WM_COMMAND, IDC_CANCEL_MENU, 0);
    PostMessageA(strip, WM_COMMAND, IDC_RESTORE_WINDOW, 0);
    // The command is handled on the status thread but the main window belongs to this one, so
    // messages are pumped until it is back.
    EXPECT_TRUE(pumpUntil([&] { return IsWindowVisible(main) && !IsIconic(main); }));
    EXPECT_FALSE(IsWindowVisible(strip));
}

TEST(StatusWindowMenu, ExitEndsTheProgramKeepingWhereTheStripWasDragged) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    HWND main = mainWindow->mainWnd, strip = miniWindow->window;
    // The main window's place must be kept at the moment of minimising, because an iconic window
    // no longer reports its normal position; 140 and 90 are looked for in the saved file.
    SetWindowPos(main, nullptr, 140, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    minimiseMainWindow();
    // Stands for the drag. The place lies well inside the screen, so the strip is not pushed back
    // and 300, 200 is what the exit has to save.
    SetWindowPos(strip, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    PostMessageA(strip, WM_COMMAND, IDC_EXIT, 0);
    ASSERT_TRUE(pumpUntil([&] { return !IsWindow(main); }));
    // Waits up to five seconds for the thread itself, since the main window being gone does not
    // yet mean that the status thread has finished.
    EXPECT_EQ(WaitForSingleObject(miniWindow->thread, 5000), WAIT_OBJECT_0) << "the status thread ends";
    // Read from the file rather than from the running program's record, so the checks cover what
    // the next start would find.
    const std::unique_ptr<Settings> saved = savedSettings();
    EXPECT_EQ(saved->MX, 300);
    EXPECT_EQ(saved->MY, 200);
    EXPECT_EQ(saved->PX, 140) << "stored when minimised";
    EXPECT_EQ(saved->PY, 90);
}

}  // namespace
