// Finding rows by typing: in either list typed letters select the first row whose name
// starts with them, and Ctrl+F opens a find box over the playlist.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "player/player.h"
#include "tests/ui/focus_watch.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

using Names = std::vector<std::string>;

int selectedRow(HWND view) { return ListView_GetNextItem(view, -1, LVNI_SELECTED); }

// Each byte of a code page text as the keyboard's characters arrive.
void type(HWND view, const std::string& text) {
    for (unsigned char c : text) SendMessageA(view, WM_CHAR, c, 0);
}

// Songs of the given names and length in folder, their paths in that order.
std::vector<std::string> makeSongs(const TempFolder& folder, const Names& names, int seconds) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back(folder.file(name.c_str()));
        makeWave(paths.back(), seconds);
    }
    return paths;
}

TEST(TypingInAList, SelectsTheFirstRowThatStartsWithTheTypedLetters) {
    TempFolder folder;
    const std::vector<std::string> paths = makeSongs(folder, {"apple.wav", "Banana.wav", "blue.wav", "cherry.wav", "表示.wav", "表紙.wav"}, 5);
    UiApp app(folder.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles(paths);
    HWND views[] = {listPanel->playlistView, listPanel->explorerView};
    for (HWND view : views) {
        SCOPED_TRACE(view == listPanel->playlistView ? "playlist" : "explorer list");
        const int first = view == listPanel->playlistView ? 0 : 1;  // the explorer list starts with ".."
        SetFocus(view);
        type(view, "b");
        EXPECT_EQ(selectedRow(view), first + 1) << "Banana, whatever its case";
        type(view, "l");
        EXPECT_EQ(selectedRow(view), first + 2) << "bl: blue";
        Sleep(1200);
        type(view, "C");
        EXPECT_EQ(selectedRow(view), first + 3) << "after a pause a new start: cherry";
        Sleep(1200);
        type(view, "表紙");
        EXPECT_EQ(selectedRow(view), first + 5) << "a trail byte that is a backslash";
        Sleep(1200);
        type(view, "b");
        EXPECT_EQ(selectedRow(view), first + 1) << "from the row after, round the end";
        type(view, "b");
        EXPECT_EQ(selectedRow(view), first + 2) << "the same letter again: the next such row";
        Sleep(1200);
        type(view, "x");
        EXPECT_EQ(selectedRow(view), first + 2) << "no such row: the selection stays";
    }
}

// Ctrl+F as the list receives it: the thread's keyboard state says Ctrl is down.
void pressCtrlF(HWND view) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageA(view, WM_KEYDOWN, 'F', 0);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

void key(HWND window, WPARAM vk) {
    SendMessageA(window, WM_KEYDOWN, vk, 0);
    SendMessageA(window, WM_KEYUP, vk, 0);
}

TEST(FindBox, FindsRowsThatHoldTheTextAndEnterPlaysTheOneFound) {
    TempFolder folder;
    const std::vector<std::string> paths = makeSongs(folder, {"01 Intro.wav", "02 Blue Sky.wav", "03 Rain.wav", "04 blue moon.wav", "05 表示テスト.wav"}, 30);
    UiApp app(folder.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles(paths);
    FocusWatch watch;
    ASSERT_TRUE(takeForeground(mainWindow->mainWnd));
    HWND view = listPanel->playlistView;
    SetFocus(view);
    pressCtrlF(view);
    ASSERT_TRUE(listPanel->findBox.isOpen());
    HWND edit = listPanel->findBox.edit();
    expectFocusOn(watch, edit);
    // Another program takes the keys and gives them back: the box stays and has them again.
    SetFocus(nullptr);
    EXPECT_TRUE(listPanel->findBox.isOpen());
    SendMessageA(mainWindow->mainWnd, WM_ACTIVATE, WA_ACTIVE, 0);
    expectFocusOn(watch, edit);

    const auto find = [edit](const char* text) {
        SetWindowTextA(edit, text);  // each change as typing makes it
        return selectedRow(listPanel->playlistView);
    };
    EXPECT_EQ(find("BLUE"), 1) << "in the middle of the name, whatever its case";
    key(edit, VK_DOWN);
    EXPECT_EQ(selectedRow(view), 3) << "the next row that holds it";
    key(edit, VK_F3);
    EXPECT_EQ(selectedRow(view), 1) << "round to the first again";
    key(edit, VK_UP);
    EXPECT_EQ(selectedRow(view), 3) << "and back";
    EXPECT_EQ(find("blue m"), 3) << "a longer text keeps a row that still holds it";
    EXPECT_EQ(find("示テ"), 4) << "a double-byte text, its first trail byte a backslash";
    EXPECT_EQ(find("nowhere"), 4) << "no row holds it: the selection stays";

    find("rain");
    key(edit, VK_RETURN);
    EXPECT_FALSE(listPanel->findBox.isOpen());
    expectFocusOn(watch, view);
    EXPECT_EQ(listPanel->playingList, 2);
    EXPECT_EQ(listPanel->playingIndex, 2);
    EXPECT_EQ(player->nowPlaying.state, 1);

    // Esc closes it and plays nothing; opened again it takes the keys at once.
    pressCtrlF(view);
    find("intro");
    key(edit, VK_ESCAPE);
    EXPECT_FALSE(listPanel->findBox.isOpen());
    EXPECT_EQ(selectedRow(view), 0);
    EXPECT_EQ(listPanel->playingIndex, 2);
}

}  // namespace
