// The playlist in M3U files and the saved list: the text written, what reading keeps of
// a file, the list surviving a restart, the replacement that leaves the old file whole,
// and the open and save commands' dialogs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/main_window_proc.h"
#include "platform/replace_file.h"
#include "player/player.h"
#include "res/resource_ids.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

using Names = std::vector<std::string>;

std::string fileBytes(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<none>";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    return bytes;
}

// Each row's folder and name.
Names playlistPaths() {
    Names paths;
    for (const PlaylistRow& row : playlistRows()) paths.push_back(row.dir + "\\" + row.name);
    return paths;
}

void readList(const std::string& folder, const char* name) {
    listPanel->readPlaylistFile((folder + "\\" + name).c_str(), name);
}

// Both names hold a two-byte character that ends in the backslash byte 0x5C: 表 is 95 5C and ソ is
// 83 5C. A search for the last backslash that went byte by byte would stop inside ソ and take
// ".wav" for the name, so the directory, name and played-file checks below fail if lead bytes are
// ignored.
TEST(PlaylistFiles, AListInADoubleByteFolderIsWrittenByteForByteReadBackAndPlayed) {
    // Declared before app, so it is destroyed after it: the folder outlives the program that uses
    // it.
    TempFolder temp;
    // The second byte of 表 is a backslash in code page 932.
    const std::string dir = makeFolder(temp.path(), "表示");
    // Shorter than a second, so its marker line below carries the length 0.
    makeWave(dir + "\\silence.wav", 0.2);
    makeWave(dir + "\\曲ソ.wav", 185, 1000);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles({dir + "\\silence.wav", dir + "\\曲ソ.wav"});
    const std::string list = dir + "\\out.m3u";
    listPanel->writePlaylistFile(list.c_str());
    EXPECT_EQ(fileBytes(list), "#EXTM3U\r\n"
                               "#EXTINF:0,silence.wav\r\n" +
                                   dir + "\\silence.wav\r\n" +
                                   "#EXTINF:185,曲ソ.wav\r\n" + dir + "\\曲ソ.wav\r\n");

    // Without the clearing, the rows checked below could be left over from the drop.
    sendCommand(IDC_CLEAR_PLAYLIST);
    readList(dir, "out.m3u");
    const std::vector<PlaylistRow> rows = playlistRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text, "曲ソ");
    EXPECT_EQ(rows[1].dir, dir);
    // 185 seconds are 3 * 60 + 5, shown as 3:05.
    EXPECT_EQ(rows[1].length, "3:05");
    doubleClickRow(listPanel->playlistView, 1);
    EXPECT_EQ(player->nowPlaying.state, 1);
    // The row's text leaves the extension out, while the playing name keeps it.
    EXPECT_STREQ(listPanel->playingName, "曲ソ.wav");

    // An empty playlist is the header alone.
    sendCommand(IDC_CLEAR_PLAYLIST);
    // Written over the longer list from above, so the comparison also fails if old bytes stay
    // behind the header.
    listPanel->writePlaylistFile(list.c_str());
    EXPECT_EQ(fileBytes(list), "#EXTM3U\r\n");
}

TEST(PlaylistFiles, ReadingKeepsThePlayableEntriesTheFileNames) {
    TempFolder temp;
    const std::string lists = makeFolder(temp.path(), "lists");
    const std::string sub = makeFolder(lists, "sub");
    for (const char* name : {"keep.wav", "a.wav", "b.wav", "c.wav"}) makeWave(temp.file(name), 20);
    makeWave(sub + "\\rel.wav", 20);
    // Full-width letters have cases too; the second byte of ソ is a backslash.
    const std::string dir = makeFolder(temp.path(), "表示");
    makeWave(dir + "\\ソｂ.wav", 20);
    // A folder with a playable extension: the extension alone must not get an entry into the list.
    makeFolder(temp.path(), "folder.wav");
    makeFile(temp.file("notes.txt"), "not a song");
    const std::string keep = temp.file("keep.wav"), a = temp.file("a.wav"), b = temp.file("b.wav"),
                      c = temp.file("c.wav");
    // The text is what the list file holds, and rows are the folder and name of each row expected
    // afterwards, in order.
    struct Case {
        const char* name;
        std::string text;
        Names rows;
    };
    // A path counts when a marker line stands before it, so two bare paths give an empty list. The
    // overlong marker is 10 + 300 = 310 bytes, past the limit of 259: its path a is lost with it,
    // but b, which follows with a short marker, shows that the reading goes on.
    const Case cases[] = {
        {"absolute paths", m3uText({a, b}), {a, b}},
        {"header only", "#EXTM3U\r\n", {}},
        {"paths without markers", "#EXTM3U\r\n" + a + "\r\n" + b + "\r\n", {}},
        {"no header in the first line", "\r\n" + m3uText({a}), {keep}},
        {"a byte-order mark before the header", "\xEF\xBB\xBF" + m3uText({a}), {a}},
        {"a path relative to the list's folder", m3uText({"sub\\rel.wav"}), {sub + "\\rel.wav"}},
        {"missing, folder and unplayable entries drop out",
         m3uText({temp.file("gone.wav"), temp.file("folder.wav"), temp.file("notes.txt"), b}), {b}},
        {"a marker line longer than 259 bytes loses its entry",
         "#EXTM3U\r\n#EXTINF:1," + std::string(300, 'x') + "\r\n" + a + "\r\n#EXTINF:1,b\r\n" + b + "\r\n", {b}},
        // The folder as the path spells it, the name as the disk does.
        {"names spelled in another case", m3uText({a, temp.file("B.WAV"), c, temp.path() + "\\表示\\ソＢ.WAV"}),
         {a, b, c, dir + "\\ソｂ.wav"}},
    };
    // Inside the loop c is the case and hides the path c above, which the table has already used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app for each case, so that rows read in one case cannot show up in the next.
        UiApp app(temp.path());
        ASSERT_EQ(app.result(), 0);
        // One row is there before the reading, which tells two outcomes apart: an expected {}
        // means the list was replaced by nothing, an expected {keep} means the file was refused
        // and the old list stayed.
        dropFiles({keep});
        makeFile(lists + "\\list.m3u", c.text);
        readList(lists, "list.m3u");
        EXPECT_EQ(playlistPaths(), c.rows);
        // playlistPaths counts the rows of the view; this compares the panel's own count with it.
        EXPECT_EQ(listPanel->playlistCount(), int(c.rows.size()));
    }
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles({keep});
    readList(lists, "gone.m3u");
    EXPECT_EQ(playlistPaths(), Names{keep}) << "a list that cannot be opened changes nothing";
}

TEST(PlaylistFiles, TheSavedListIsWrittenAtExitAndReadAtTheNextStart) {
    TempFolder temp;
    for (const char* name : {"a.wav", "b.wav"}) makeWave(temp.file(name), 20);
    // Kept outside the block, because the first app and its settings folder can be reached only
    // inside it, and the second app needs the text.
    std::string saved;
    {
        // The block ends this app before the next one starts: both are reached through the same
        // globals, mainWindow and listPanel.
        UiApp app(temp.path());
        ASSERT_EQ(app.result(), 0);
        EXPECT_TRUE(playlistNames().empty()) << "no saved list yet";
        dropFiles({temp.file("a.wav"), temp.file("b.wav")});
        // As the status window's exit does: the destroy message while the window still
        // exists; destroying the owner then runs the exit sequence once more.
        SendMessageA(mainWindow->mainWnd, WM_DESTROY, 0, 0);
        // The window has to be gone before the file is read, so that what is read is the result of
        // the whole exit, including the second run of its sequence.
        ASSERT_FALSE(IsWindow(mainWindow->mainWnd));
        saved = app.settingsFolder.read("temp.list");
    }
    EXPECT_EQ(saved, "#EXTM3U\r\n#EXTINF:20,a.wav\r\n" + temp.file("a.wav") + "\r\n#EXTINF:20,b.wav\r\n" +
                         temp.file("b.wav") + "\r\n");

    UiStart start;
    // Handed to the constructor, since the list is read during the start and setting it afterwards
    // would be too late.
    start.savedList = saved;
    UiApp app(temp.path(), nullptr, start);
    ASSERT_EQ(app.result(), 0);
    EXPECT_EQ(playlistNames(), (Names{"a.wav", "b.wav"}));
    EXPECT_EQ(player->nowPlaying.state, 0) << "a saved list does not play by itself";
}

TEST(PlaylistFiles, AFailedReplacementLeavesTheOldFileWhole) {
    TempFolder temp;
    makeWave(temp.file("a.wav"), 20);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    const std::string list = temp.file("kept.m3u");
    // The old text names a file that is not in the playlist, so it cannot equal the text the
    // failed writing would have produced.
    const std::string old = m3uText({temp.file("old.wav")});
    makeFile(list, old);
    // The new text's first stop cannot be written.
    char stop[MAX_PATH];
    ASSERT_TRUE(temporaryPathBeside(list.c_str(), stop));
    // A directory under the temporary file's name keeps a file from being created there. This
    // works because temporaryPathBeside gives the test the same path as the writer gets for this
    // list.
    ASSERT_TRUE(CreateDirectoryA(stop, nullptr));
    dropFiles({temp.file("a.wav")});
    listPanel->writePlaylistFile(list.c_str());
    EXPECT_EQ(fileBytes(list), old);
    // With the directory out of the way the same call succeeds, which shows that nothing else had
    // stopped the first one.
    RemoveDirectoryA(stop);
    listPanel->writePlaylistFile(list.c_str());
    EXPECT_EQ(fileBytes(list), "#EXTM3U\r\n#EXTINF:20,a.wav\r\n" + temp.file("a.wav") + "\r\n");
}

// What a file dialog showed: its title and the text of its file-type box.
struct DialogSeen {
    std::string title;
    std::string filter;
};
// A timer callback takes no pointer of the caller's, so the answer and what was seen pass through
// these two variables.
DialogSeen dialogSeen;
std::string dialogTyped;

// Inside the dialog's own loop: reads what it shows, then confirms with the typed path
// or cancels when there is none.
void CALLBACK answerDialog(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = nullptr;
    // #32770 is the window class of every standard dialog on the desktop; the owner check picks
    // the one that belongs to the main window.
    for (HWND w = FindWindowA("#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
        if (GetWindow(w, GW_OWNER) == mainWindow->mainWnd) dialog = w;
    }
    // The dialog is not up yet: the timer is left running and looks again 50 ms later.
    if (!dialog) return;
    // Stopped before answering, so that a further tick does not answer the same dialog twice.
    KillTimer(nullptr, id);
    char text[260] = {};
    GetWindowTextA(dialog, text, sizeof text);
    dialogSeen.title = text;
    GetDlgItemTextA(dialog, 0x470, text, sizeof text);  // the file-type box
    dialogSeen.filter = text;
    if (dialogTyped.empty()) {
        // Posted, not sent, so this callback has returned before the dialog handles the button and
        // closes.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    SetDlgItemTextA(dialog, 0x47C, dialogTyped.c_str());  // the file-name box
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
}

// Sends the command, which opens a file dialog, and answers the dialog.
DialogSeen dialogOpenedBy(int command, const std::string& typed) {
    // Emptied first, so that a command which opens no dialog returns empty texts and not those of
    // the dialog before.
    dialogSeen = {};
    dialogTyped = typed;
    // Has to be set before the command, because sendCommand does not return until the dialog has
    // closed. The dialog's message loop delivers the ticks meanwhile. With no window given, the
    // system picks the timer's id and returns it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, answerDialog);
    sendCommand(command);
    // Needed when no dialog came up: the timer would otherwise live on and answer a later one.
    // After an answered dialog it is already stopped and this call merely fails.
    KillTimer(nullptr, timer);
    return dialogSeen;
}

TEST(PlaylistFiles, TheOpenAndSaveCommandsAskForAFileAndReadOrWriteIt) {
    TempFolder temp;
    for (const char* name : {"a.wav", "b.wav"}) makeWave(temp.file(name), 20);
    const std::string other = makeFolder(temp.path(), "other");
    // The list lies in another folder than its song and the explorer list, so that choosing it in
    // the dialog could move the current directory, which is checked at the end.
    makeFile(other + "\\list.m3u", m3uText({temp.file("b.wav")}));
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles({temp.file("a.wav")});
    // Starts the playlist's row, so that opening another list below has a playing row to replace.
    doubleClickRow(listPanel->playlistView, 0);

    const std::string openTitle = "プレイリストファイル(m3u)を選択してください～";
    const std::string saveTitle = "プレイリストファイル(m3u)を保存しますよ～";
    const std::string filter = "ﾌﾟﾚｲﾘｽﾄﾌｧｲﾙ(*.m3u)";
    DialogSeen seen = dialogOpenedBy(IDC_OPEN_PLAYLIST, "");
    EXPECT_EQ(seen.title, openTitle);
    EXPECT_EQ(seen.filter, "ﾌﾟﾚｲﾘｽﾄﾌｧｲﾙ(*.m3u;*.m3u8)");
    EXPECT_EQ(playlistNames(), Names{"a.wav"}) << "cancelled";
    seen = dialogOpenedBy(IDC_SAVE_PLAYLIST, "");
    EXPECT_EQ(seen.title, saveTitle);
    EXPECT_EQ(seen.filter, filter);

    dialogOpenedBy(IDC_SAVE_PLAYLIST, temp.file("saved"));
    EXPECT_EQ(fileBytes(temp.file("saved.m3u")), "#EXTM3U\r\n#EXTINF:20,a.wav\r\n" + temp.file("a.wav") + "\r\n")
        << "the default extension is added";
    dialogOpenedBy(IDC_SAVE_PLAYLIST, temp.file("saved.m3u8"));
    EXPECT_EQ(fileBytes(temp.file("saved.m3u8")), fileBytes(temp.file("saved.m3u"))) << "UTF-8, and ASCII alike";

    dialogOpenedBy(IDC_OPEN_PLAYLIST, other + "\\list.m3u");
    EXPECT_EQ(playlistNames(), Names{"b.wav"});
    // The song itself goes on, as the state below shows, but it no longer belongs to a row of
    // either list.
    EXPECT_EQ(listPanel->playingList, 0) << "the playing row's list was replaced";
    EXPECT_EQ(player->nowPlaying.state, 1);
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_EQ(std::string(current), temp.path()) << "the explorer list's folder stays current";
}

}  // namespace
