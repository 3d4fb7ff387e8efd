// Files opened while the player runs: the running player takes a second start's files
// only from another process of its own program file and only in the hand-over's form,
// adds them to the playlist and plays the first. (A real second start hands its files
// over in the journeys.)
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/hand_over.h"
#include "app/main_window.h"
#include "player/player.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

std::wstring wide(const std::string& text) {
    wchar_t out[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out, MAX_PATH);
    return out;
}

COPYDATASTRUCT copyOf(const std::wstring& data, ULONG_PTR tag = kHandOverTag) {
    return {tag, DWORD(data.size() * sizeof(wchar_t)), const_cast<wchar_t*>(data.data())};
}

TEST(HandOver, TheSecondStartSendsItsArgumentsAsFullPaths) {
    TempFolder folder;
    SetCurrentDirectoryA(folder.path().c_str());
    const std::wstring data = handOverData(L"\"quorelplayer.exe\" a.wav \"sub dir\\b.wav\"");
    std::vector<std::string> paths;
    ASSERT_TRUE(handOverPaths(copyOf(data), paths));
    EXPECT_EQ(paths, (std::vector<std::string>{folder.file("a.wav"), folder.file("sub dir\\b.wav")}));
    EXPECT_TRUE(handOverData(L"\"quorelplayer.exe\"").empty()) << "no arguments, nothing to send";
    SetCurrentDirectoryA("C:\\");
}

TEST(HandOver, DataNotInTheFormIsRefusedWhole) {
    using namespace std::string_literals;
    const std::wstring good = L"C:\\a.wav\0D:\\b.wav\0\0"s;
    std::vector<std::string> paths;
    ASSERT_TRUE(handOverPaths(copyOf(good), paths));
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\a.wav", "D:\\b.wav"}));

    const struct {
        const char* what;
        std::wstring data;
    } cases[] = {
        {"no end of the list", L"C:\\a.wav\0"s},
        {"a path without its null", L"C:\\a.wav"s},
        {"only the end", L"\0\0"s},
        {"an empty path inside", L"C:\\a.wav\0\0D:\\b.wav\0\0"s},
        {"a relative path", L"a.wav\0\0"s},
        {"a drive-relative path", L"C:a.wav\0\0"s},
        {"a path beyond MAX_PATH", L"C:\\"s + std::wstring(300, L'x') + L"\0\0"s},
        {"empty", L""s},
    };
    for (const auto& c : cases) {
        paths = {"left over"};
        EXPECT_FALSE(handOverPaths(copyOf(c.data), paths)) << c.what;
        EXPECT_TRUE(paths.empty()) << c.what;
    }
    EXPECT_FALSE(handOverPaths(copyOf(good, kHandOverTag + 1), paths)) << "another tag";
    COPYDATASTRUCT odd = copyOf(good);
    odd.cbData -= 1;
    EXPECT_FALSE(handOverPaths(odd, paths)) << "half a character";
    COPYDATASTRUCT none = {kHandOverTag, 8, nullptr};
    EXPECT_FALSE(handOverPaths(none, paths)) << "no data";
}

TEST(HandOver, OnlyAnotherProcessOfThisProgramIsASender) {
    TempFolder folder;
    UiApp app(folder.path());
    ASSERT_EQ(app.result(), 0);
    EXPECT_FALSE(isOwnProgramWindow(nullptr));
    EXPECT_FALSE(isOwnProgramWindow(mainWindow->mainWnd)) << "one of the player's own windows";
    // The desktop's window belongs to the desktop's program under Wine, as the shell's
    // does on Windows.
    HWND shell = GetShellWindow() ? GetShellWindow() : GetDesktopWindow();
    EXPECT_FALSE(isOwnProgramWindow(shell)) << "another program's window";
}

TEST(HandOver, TheFilesJoinThePlaylistAndTheFirstPlays) {
    TempFolder folder;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) makeWave(folder.file(name), 30);
    UiApp app(folder.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles({folder.file("a.wav"), folder.file("b.wav")});
    doubleClickRow(listPanel->playlistView, 1);
    ASSERT_EQ(listPanel->playingIndex, 1);

    // A file gone by the time it arrives is passed over; the others still come.
    std::vector<std::string> paths = {folder.file("c.wav"), folder.file("gone.wav"), folder.file("d.wav")};
    std::vector<char*> pointers;
    for (std::string& path : paths) pointers.push_back(path.data());
    listPanel->openFiles(mainWindow->mainWnd, int(pointers.size()), pointers.data());
    EXPECT_EQ(playlistNames(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "d.wav"}));
    EXPECT_EQ(listPanel->playingList, 2);
    EXPECT_EQ(listPanel->playingIndex, 2);
    EXPECT_EQ(player->nowPlaying.state, 1);
    EXPECT_EQ(ListView_GetNextItem(listPanel->playlistView, -1, LVNI_SELECTED), 2);

    // A playlist file named last replaces the list, as on the command line.
    const std::string m3u = folder.file("list.m3u");
    folder.write("list.m3u", m3uText({folder.file("d.wav"), folder.file("a.wav")}));
    paths = {m3u};
    pointers = {paths[0].data()};
    listPanel->openFiles(mainWindow->mainWnd, 1, pointers.data());
    EXPECT_EQ(playlistNames(), (std::vector<std::string>{"d.wav", "a.wav"}));
    EXPECT_EQ(listPanel->playingIndex, 0);

    // The main window takes nothing from a window of its own process, however well
    // formed: only a second start is a sender.
    using namespace std::string_literals;
    const std::wstring data = wide(folder.file("b.wav")) + L"\0\0"s;
    COPYDATASTRUCT copy = copyOf(data);
    EXPECT_EQ(SendMessageW(mainWindow->mainWnd, WM_COPYDATA, WPARAM(mainWindow->mainWnd), LPARAM(&copy)), FALSE);
    EXPECT_EQ(playlistNames(), (std::vector<std::string>{"d.wav", "a.wav"}));
}

}  // namespace
