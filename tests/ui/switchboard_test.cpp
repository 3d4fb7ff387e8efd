// The main window as the switchboard: each command, menu, drop and session message
// reaches its owner, and the exit sequence keeps the settings also when it runs twice.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/settings_sequence.h"
#include "player/player.h"
#include "res/resource_ids.h"
#include "settings/settings.h"
#include "tests/ui/ui_app.h"

namespace {

// Sent rather than posted, so the command has been carried out in full when this returns and its
// result can be checked on the next line.
void command(WORD id) { SendMessageA(mainWindow->mainWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// The number stored under a tag of the settings file, or -99999 when it is missing.
int storedValue(const std::string& text, const char* tag) {
    // The file has the tag in brackets on one line and the number at the start of the next. For
    // "VL" the key is "[VL]\r\n", 6 characters, so atoi starts 6 past the match and stops at the
    // first character that is no digit.
    const std::string key = std::string("[") + tag + "]\r\n";
    const size_t at = text.find(key);
    return at == std::string::npos ? -99999 : std::atoi(text.c_str() + at + key.size());
}

// The settings file as text, at most 4096 bytes of it; a missing file gives an empty string, which
// the session test relies on. All three sharing flags are given so that another open handle to the
// file does not get in the way.
std::string settingsFile() {
    HANDLE file = CreateFileA(settings->filePath(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    char bytes[4096];
    DWORD read = 0;
    ReadFile(file, bytes, sizeof bytes, &read, nullptr);
    CloseHandle(file);
    return std::string(bytes, read);
}

// A folder with three songs and a subfolder. temp is declared below the constructor but, as a
// member, is built before the constructor's body runs, so the body can already use it.
struct Folder {
    Folder() {
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) makeWave(temp.file(name), 30);
        makeFolder(temp.path(), "sub");
    }
    TempFolder temp;
};

// Walks one song list through the commands in order, each step starting from the state the last
// one left. The expected states are 1 while playing, 2 while paused and 0 when stopped.
TEST(Switchboard, TheButtonCommandsReachTheirOperations) {
    Folder folder;
    UiApp app(folder.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 1;

    // Play: the selected row of the list used last.
    selectRow(listPanel->explorerView, rowNamed("b.wav"));
    // Names the explorer list as the one used last, so that play takes the row selected there;
    // playingList must then be 1 as well.
    listPanel->focusList = 1;
    command(IDC_PLAY);
    EXPECT_STREQ(listPanel->playingName, "b.wav");
    EXPECT_EQ(listPanel->playingList, 1);
    EXPECT_EQ(player->nowPlaying.state, 1);

    command(IDC_PAUSE);
    EXPECT_EQ(player->nowPlaying.state, 2);
    command(IDC_RESUME);
    EXPECT_EQ(player->nowPlaying.state, 1);
    command(IDC_NEXT);
    EXPECT_STREQ(listPanel->playingName, "c.wav");
    // Two steps back from c.wav: the first goes to b.wav, the second to a.wav.
    command(IDC_PREVIOUS);
    command(IDC_PREVIOUS);
    EXPECT_STREQ(listPanel->playingName, "a.wav");
    command(IDC_STOP);
    EXPECT_EQ(player->nowPlaying.state, 0);
    EXPECT_EQ(listPanel->playingList, 0);

    // Play on a folder row plays nothing.
    selectRow(listPanel->explorerView, rowNamed("sub"));
    command(IDC_PLAY);
    EXPECT_EQ(player->nowPlaying.state, 0);
}

TEST(Switchboard, GoingToThePlayingFolderShowsItAgain) {
    Folder folder;
    UiApp app(folder.temp.path());
    ASSERT_EQ(app.result(), 0);
    doubleClickRow(listPanel->explorerView, rowNamed("a.wav"));
    doubleClickRow(listPanel->explorerView, rowNamed("sub"));
    // Makes sure that opening the subfolder really left the playing song's folder; otherwise the
    // command below would have nothing to do and the test would prove nothing.
    ASSERT_NE(std::string(listPanel->currentDir), folder.temp.path());
    command(IDC_GO_TO_PLAYING_FOLDER);
    EXPECT_EQ(std::string(listPanel->currentDir), folder.temp.path());
    EXPECT_GE(rowNamed("a.wav"), 0);
}

int dialogRuns = 0;
// Stands in for the dialog and sends the settings command again from inside it. If the open flag
// did not stop that command, this function would be entered once more and the count would pass 1.
INT_PTR reenteringDialog(HWND owner) {
    ++dialogRuns;
    EXPECT_EQ(settings->settingsDialogOpen, 1);
    // The command again while the dialog is open.
    SendMessageA(owner, WM_COMMAND, IDC_SETTINGS, 0);
    return IDCANCEL;
}

TEST(Switchboard, TheSettingsCommandDoesNothingWhileTheDialogIsOpen) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    const auto realDialog = showSettingsDialog;
    showSettingsDialog = reenteringDialog;
    dialogRuns = 0;
    command(IDC_SETTINGS);
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_EQ(settings->settingsDialogOpen, 0);
    // A second command after the first has ended must open the dialog again, which shows that the
    // flag was cleared although the dialog was cancelled.
    command(IDC_SETTINGS);
    EXPECT_EQ(dialogRuns, 2);
    showSettingsDialog = realDialog;
}

TEST(Switchboard, EachRightClickShowsItsMenu) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // Each 0 is a separator. The menus of the two lists are this one with their own commands and a
    // separator put in front, so a change to the main menu has to be made here only.
    const std::vector<unsigned> main = {IDC_OPEN_PLAYLIST, IDC_SAVE_PLAYLIST, 0, IDC_GO_TO_PLAYING_FOLDER, 0,
                                        IDC_SETTINGS,      0,                 IDC_CANCEL_MENU, 0, IDC_EXIT};
    std::vector<unsigned> explorer = {IDC_ADD_TO_PLAYLIST, 0};
    explorer.insert(explorer.end(), main.begin(), main.end());
    std::vector<unsigned> playlist = {IDC_REMOVE_FROM_PLAYLIST, IDC_CLEAR_PLAYLIST, 0};
    playlist.insert(playlist.end(), main.begin(), main.end());

    EXPECT_EQ(menuOpenedBy([] { SendMessageA(mainWindow->mainWnd, WM_RBUTTONUP, 0, 0); }), main);
    EXPECT_EQ(menuOpenedBy([] { SendMessageA(player->panel.window, WM_RBUTTONUP, 0, 0); }), main);
    for (int list : {1, 2}) {
        // The notification a list view would send on a right click, built by hand: the sender's
        // window, its id (1 for the explorer, 2 for the playlist) and the code.
        NMHDR click = {list == 1 ? listPanel->explorerView : listPanel->playlistView, UINT_PTR(list), UINT(NM_RCLICK)};
        EXPECT_EQ(menuOpenedBy([&] { SendMessageA(mainWindow->mainWnd, WM_NOTIFY, list, LPARAM(&click)); }),
                  list == 1 ? explorer : playlist);
    }
}

// Whoever handles WM_DROPFILES has to free the memory handed over. The test builds such a block
// itself and checks afterwards that the handle is dead.
TEST(Switchboard, ADropIsReleased) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    const std::string name = temp.file("dropped.wav");
    makeWave(name, 1);
    // DROPFILES, then the names, each NUL-terminated, and one more NUL.
    const size_t size = sizeof(DROPFILES) + name.size() + 2;
    // The zeroed memory supplies both closing NULs, so only the name's own bytes are copied below.
    // It also leaves fWide at 0, which marks the names as ANSI.
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
    files->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), name.c_str(), name.size());
    GlobalUnlock(drop);

    SendMessageA(mainWindow->mainWnd, WM_DROPFILES, WPARAM(drop), 0);
    // GlobalFlags reports GMEM_INVALID_HANDLE once the block has been freed.
    EXPECT_EQ(GlobalFlags(drop), UINT(GMEM_INVALID_HANDLE));
    EXPECT_TRUE(IsWindowVisible(listPanel->playlistView));
}

TEST(Switchboard, EndingTheSessionKeepsTheSettings) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    SendMessageA(mainWindow->volumeBar, TBM_SETPOS, TRUE, 77);
    // With the file gone, whether it exists again shows if anything was written: it must stay away
    // after the question and after the cancelled end, and come back only when wParam is TRUE.
    DeleteFileA(settings->filePath());
    EXPECT_TRUE(SendMessageA(mainWindow->mainWnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
    SendMessageA(mainWindow->mainWnd, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_EQ(settingsFile(), "") << "a cancelled end of session writes nothing";
    SendMessageA(mainWindow->mainWnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(storedValue(settingsFile(), "VL"), 77);
}

// The position and volume are set to values that are easy to recognise. All three must be in the
// file after both runs, so the second run, in the middle of the destruction, must not store
// anything else over them.
TEST(Switchboard, TheExitSequenceRunTwiceLeavesTheSettingsRight) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    SetWindowPos(mainWindow->mainWnd, nullptr, 123, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(mainWindow->volumeBar, TBM_SETPOS, TRUE, 99);
    // As the status window's exit does: the destroy message while the window still
    // exists; destroying the owner then delivers it once more.
    SendMessageA(mainWindow->mainWnd, WM_DESTROY, 0, 0);
    EXPECT_FALSE(IsWindow(mainWindow->mainWnd));
    const std::string text = settingsFile();
    EXPECT_EQ(storedValue(text, "PX"), 123);
    EXPECT_EQ(storedValue(text, "PY"), 45);
    EXPECT_EQ(storedValue(text, "VL"), 99);
}

TEST(Switchboard, ClosingWhileMinimisedKeepsThePositionStoredAtMinimising) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    SetWindowPos(mainWindow->mainWnd, nullptr, 210, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Minimising moves the window away from its normal place, so the position has to be stored
    // before that happens. PX must hold 210 while the window is still an icon, and the exit must
    // write that value, not the icon's position.
    SendMessageA(mainWindow->mainWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(IsIconic(mainWindow->mainWnd));
    EXPECT_EQ(settings->PX, 210);
    command(IDC_EXIT);
    const std::string text = settingsFile();
    EXPECT_EQ(storedValue(text, "PX"), 210);
    EXPECT_EQ(storedValue(text, "PY"), 60);
}

}  // namespace
