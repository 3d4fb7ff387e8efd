// Walking folders and drives in the explorer list, the hint of a clicked row, playing
// a row by double click, the playing row found again, and the name column's width.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

#include "app/layout.h"
#include "app/main_window.h"
#include "player/player.h"
#include "settings/settings.h"
#include "tests/ui/ui_app.h"

namespace {

// The first match wins, and -1 stands for no such row, which activate then rejects.
int rowWithDir(const std::string& dir) {
    const std::vector<Row> rows = explorerRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].dir == dir) return int(i);
    }
    return -1;
}

// ASSERT_GE in a void helper returns only from the helper: a row of -1 fails the test without a
// double click, but the caller's next lines still run.
void activate(int row) {
    ASSERT_GE(row, 0);
    doubleClickRow(listPanel->explorerView, row);
}

// The record of the playing song is cleared as a whole: list, row, folder, name and order. One
// field left behind would describe a song that is gone.
void expectNothingPlaying() {
    EXPECT_EQ(listPanel->playingList, 0);
    EXPECT_EQ(listPanel->playingIndex, -1);
    EXPECT_STREQ(listPanel->playingDir, "");
    EXPECT_STREQ(listPanel->playingName, "");
    EXPECT_EQ(listPanel->order, nullptr);
    EXPECT_EQ(listPanel->orderCount, 0);
}

TEST(ExplorerNavigation, FolderAndParentRowsEnterTheirFoldersAndRetitleTheWindow) {
    // Declared before the app, so it is destroyed after it: the app is torn down while the folder
    // object still lives.
    TempFolder temp;
    const std::string inner = makeFolder(temp.path(), "inner");
    makeFolder(inner, "deeper");
    UiApp app(inner);
    ASSERT_EQ(app.result(), 0);
    EXPECT_EQ(windowTitle(), titleFor(inner));

    activate(rowNamed("deeper"));
    EXPECT_EQ(std::string(listPanel->currentDir), inner + "\\deeper");
    EXPECT_EQ(windowTitle(), titleFor(inner + "\\deeper"));
    // Row 0 of a folder carries the folder's own name behind a backslash, and activating it leads
    // to the parent.
    EXPECT_EQ(explorerRows()[0].text, "\\deeper");

    // Two steps up: from inner\deeper to inner, then from inner to the temporary folder.
    activate(0);
    activate(0);
    // The parent step is resolved by the system.
    EXPECT_EQ(std::string(listPanel->currentDir), temp.path());
    EXPECT_EQ(windowTitle(), titleFor(temp.path()));
    // Row 0 is taken by the parent row, so a sub-folder that was found has a higher index.
    EXPECT_GT(rowNamed("inner"), 0);
    EXPECT_TRUE(IsWindowVisible(listPanel->explorerView));
}

TEST(ExplorerNavigation, TheDriveListRowShowsTheDrivesAndKeepsTheTitle) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    ASSERT_EQ(listPanel->enterFolder("C:\\"), 0);
    listPanel->clearExplorer();
    listPanel->listFolder();
    const std::string title = windowTitle();

    // In a drive's root there is no parent: row 0 opens the drive list instead. That is a change
    // of rows only, so the title and currentDir stay those of C:\.
    activate(0);
    const std::vector<Row> rows = explorerRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].type, ListEntry::Desktop);
    EXPECT_EQ(windowTitle(), title);
    EXPECT_STREQ(listPanel->currentDir, "C:\\");

    // A drive row enters the drive's root.
    activate(rowWithDir("C:\\"));
    EXPECT_EQ(explorerRows()[0].type, ListEntry::DriveListFromFixed);
    EXPECT_EQ(windowTitle(), titleFor("C:\\"));
}

TEST(ExplorerNavigation, AFolderThatCannotBeEnteredLeavesEverythingAsItWas) {
    TempFolder temp;
    const std::string gone = makeFolder(temp.path(), "gone");
    makeFolder(temp.path(), "stays");
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    const std::vector<Row> before = explorerRows();
    const std::string title = windowTitle();
    // Removed after the rows were listed, so the explorer still shows a row whose folder no longer
    // exists.
    ASSERT_TRUE(RemoveDirectoryA(gone.c_str()));

    activate(rowNamed("gone"));
    const std::vector<Row> after = explorerRows();
    // The sizes must agree before the loop indexes both vectors with one counter.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].text, before[i].text);
    EXPECT_EQ(std::string(listPanel->currentDir), temp.path());
    EXPECT_EQ(windowTitle(), title);
    // The result tells the failures apart: 15 for the folder that is gone, 255 for a null path,
    // against 0 for a folder that was entered.
    EXPECT_EQ(listPanel->enterFolder(gone.c_str()), 15);
    EXPECT_EQ(listPanel->enterFolder(nullptr), 255);
}

TEST(ExplorerNavigation, AClickedRowIsHintedInTheTopBandForASecond) {
    TempFolder temp;
    makeFile(temp.file("song.wav"));
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);

    // The hint describes the selected row, so the selection has to be set before showExplorerHint
    // is called.
    selectRow(listPanel->explorerView, rowNamed("song.wav"));
    listPanel->showExplorerHint();
    EXPECT_STREQ(mainWindow->screen.hintText, "File：song.wav");
    EXPECT_EQ(mainWindow->screen.hintActive, 1);
    EXPECT_TRUE(pumpUntil([] { return mainWindow->screen.hintActive == 0; })) << "the hint timer ends the hint";

    listPanel->clearExplorer();
    listPanel->listDrives();
    // A drive row is hinted by its dir, where a file row gives its name.
    selectRow(listPanel->explorerView, 1);
    listPanel->showExplorerHint();
    EXPECT_EQ(std::string(mainWindow->screen.hintText), "File：" + explorerRows()[1].dir);
    EXPECT_EQ(mainWindow->screen.hintActive, 1);
}

TEST(ExplorerNavigation, DoubleClickingAPlayableRowPlaysItAndRecordsIt) {
    TempFolder temp;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) makeWave(temp.file(name), 20);
    // Listed as playable for its name, though its content cannot be opened as sound. It therefore
    // counts in the order below and fails only when it is played.
    makeFile(temp.file("broken.wav"), "not a sound");
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);

    // playingIndex counts rows of the list, the parent row included, so it is compared with the
    // row and not with a position among the songs.
    const int row = rowNamed("b.wav");
    activate(row);
    EXPECT_EQ(player->nowPlaying.state, 1);
    EXPECT_EQ(listPanel->playingList, 1);
    EXPECT_EQ(listPanel->playingIndex, row);
    EXPECT_EQ(std::string(listPanel->playingDir), temp.path());
    EXPECT_STREQ(listPanel->playingName, "b.wav");
    // Four is a, b, c and broken; the parent row is not part of the order.
    ASSERT_EQ(listPanel->orderCount, 4) << "every playable row of the folder";
    // The first argument is the list, numbered as in playingList: 1 for the explorer.
    EXPECT_TRUE(listPanel->isPlayingRow(1, row));
    EXPECT_FALSE(listPanel->isPlayingRow(1, rowNamed("a.wav")));

    // A file the library refuses: nothing plays and nothing is recorded.
    activate(rowNamed("broken.wav"));
    // b.wav was still playing, so the failed start also ends the song before it.
    EXPECT_EQ(player->nowPlaying.state, 0);
    expectNothingPlaying();
}

TEST(ExplorerNavigation, ASongPlaysToItsEndAndPlaybackStops) {
    TempFolder temp;
    makeWave(temp.file("short.wav"), 0.3);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 0;
    activate(rowNamed("short.wav"));
    ASSERT_EQ(listPanel->playingList, 1);
    // The end of the song is handled while messages are pumped. Once playingList is 0, the rest of
    // the record must be cleared too.
    EXPECT_TRUE(pumpUntil([] { return listPanel->playingList == 0; }));
    expectNothingPlaying();
    EXPECT_EQ(player->nowPlaying.state, 0);
}

TEST(ExplorerNavigation, BothListsShowTheWallpaperUnderTheirRows) {
    TempFolder temp;
    makeFile(temp.file("song.mp3"));
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // Above the windows of tests running beside this one.
    SetWindowPos(mainWindow->mainWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // A list window, the place in the wallpaper where its background begins, and the size of the
    // list.
    struct View {
        HWND view;
        int backX, backY, width, height;
    };
    for (const View& v : {View{listPanel->explorerView, layout.explorerBackX, layout.explorerBackY,
                               layout.explorerWidth, layout.explorerHeight},
                          View{listPanel->playlistView, layout.playlistBackX, layout.playlistBackY,
                               layout.playlistWidth, layout.playlistHeight}}) {
        // Erased and painted at once, so that the pixels read below are not left from an earlier
        // state.
        RedrawWindow(v.view, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        pumpMessages();
        // GetPixel on a window's DC yields CLR_INVALID where another window clips it, so a covered
        // list could not be compared.
        HDC dc = GetDC(v.view);
        // Points below the rows, where only the background shows.
        for (int y : {v.height / 2, v.height - 20}) {
            for (int x : {4, v.width / 2, v.width - 20}) {
                // Point (x, y) of the list must show the wallpaper at (backX + x, backY + y): with
                // backX 10 and x 4, column 14 of the wallpaper.
                EXPECT_EQ(GetPixel(dc, x, y), GetPixel(mainWindow->screen.wallpaperDc, v.backX + x, v.backY + y))
                    << x << "," << y;
            }
        }
        ReleaseDC(v.view, dc);
    }
}

TEST(ExplorerNavigation, AButtonPressedInAListMakesItTheFocusList) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // Before the first press neither list is the focus list.
    EXPECT_EQ(listPanel->focusList, 0);
    // The list view follows a right press until the button comes up.
    for (HWND view : {listPanel->playlistView, listPanel->explorerView}) {
        // The release shows the list's menu, which is closed again.
        menuOpenedBy([view] {
            // The release is posted before the press is sent. The list view loops inside
            // WM_RBUTTONDOWN until it sees the release, so in the other order SendMessageA would
            // not return.
            PostMessageA(view, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
            SendMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
            pumpMessages();
        });
        // The playlist is pressed first, so the value goes from 0 to 2 to 1 and each pass has to
        // change it.
        EXPECT_EQ(listPanel->focusList, view == listPanel->playlistView ? 2 : 1);
    }
}

TEST(ExplorerNavigation, ThePlayingRowIsFoundAgainAfterLeavingAndComingBack) {
    TempFolder temp;
    const std::string album = makeFolder(temp.path(), "album");
    makeWave(album + "\\one.wav", 20);
    makeWave(album + "\\two.wav", 20);
    UiApp app(album);
    ASSERT_EQ(app.result(), 0);
    const int row = rowNamed("two.wav");
    activate(row);
    ASSERT_EQ(listPanel->playingIndex, row);

    activate(0);
    // The song plays on while the parent folder is listed; a row here that happens to share its
    // index must not be taken for it.
    for (int i = 0; i < int(explorerRows().size()); ++i) EXPECT_FALSE(listPanel->isPlayingRow(1, i));

    // A new folder in the album moves the song one row down.
    makeFolder(album, "extras");
    activate(rowNamed("album"));
    const int moved = rowNamed("two.wav");
    // Folders are listed before files. If one.wav and two.wav were rows 1 and 2, they are now 2
    // and 3, and the old index 2 would mark one.wav, hence the check on both songs.
    ASSERT_EQ(moved, row + 1);
    EXPECT_FALSE(listPanel->isPlayingRow(1, rowNamed("one.wav")));
    EXPECT_TRUE(listPanel->isPlayingRow(1, moved));
    EXPECT_EQ(listPanel->playingIndex, moved);

    // The way back from elsewhere.
    activate(0);
    listPanel->goToPlayingFolder();
    EXPECT_EQ(std::string(listPanel->currentDir), album);
    EXPECT_TRUE(listPanel->isPlayingRow(1, moved));
    EXPECT_TRUE(IsWindowVisible(listPanel->explorerView));
}

TEST(ExplorerNavigation, GoingToThePlayingFolderWithNothingPlayingDoesNothing) {
    TempFolder temp;
    const std::string inner = makeFolder(temp.path(), "inner");
    UiApp app(inner);
    ASSERT_EQ(app.result(), 0);
    listPanel->goToPlayingFolder();
    EXPECT_EQ(std::string(listPanel->currentDir), inner);
    // The folder is empty, so its parent row is the only one.
    EXPECT_EQ(explorerRows().size(), 1u);
}

TEST(ExplorerNavigation, DoubleByteFolderNamesListEnterLeaveAndPlay) {
    // The second bytes of 表 and ソ are backslashes in code page 932.
    for (const char* folder : {"表示", "ソフト"}) {
        SCOPED_TRACE(folder);
        TempFolder temp;
        // 表 is the bytes 95 5C. A search for the last separator that goes byte by byte would stop
        // inside the character and cut the path there.
        const std::string dir = makeFolder(temp.path(), folder);
        makeFolder(dir, "中身");
        makeWave(dir + "\\曲ソ.wav", 20);
        UiApp app(temp.path());
        ASSERT_EQ(app.result(), 0);

        activate(rowNamed(folder));
        EXPECT_EQ(std::string(listPanel->currentDir), dir);
        EXPECT_EQ(windowTitle(), titleFor(dir));
        const std::vector<Row> rows = explorerRows();
        // The parent row, one sub-folder and one song: rows 0, 1 and 2, as activated below.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].text, std::string("\\") + folder);
        EXPECT_EQ(rows[1].name, "中身");
        EXPECT_EQ(rows[2].name, "曲ソ.wav");
        EXPECT_EQ(rows[2].type, ListEntry::AudioFile);

        activate(2);
        EXPECT_EQ(player->nowPlaying.state, 1);
        EXPECT_EQ(std::string(listPanel->playingDir), dir);
        EXPECT_STREQ(listPanel->playingName, "曲ソ.wav");

        activate(1);
        EXPECT_EQ(std::string(listPanel->currentDir), dir + "\\中身");
        // Up from 中身 to the folder, then up to the temporary folder; the second step has to cut
        // off the double-byte name.
        activate(0);
        activate(0);
        EXPECT_EQ(std::string(listPanel->currentDir), temp.path());
        EXPECT_EQ(windowTitle(), titleFor(temp.path()));
        player->stop();
    }
}

TEST(ExplorerNavigation, TheTitleIsCutOnACharacterBoundary) {
    TempFolder temp;
    // A folder of 244 bytes puts the lead byte of 「 in the title's last byte that fits.
    std::string dir = temp.path();
    while (dir.size() + 17 < 230) dir = makeFolder(dir, "表示表示表示表示");
    // Each round of the loop adds 17 bytes, a separator and eight two-byte characters, and the
    // last leaves 213 to 229. The x's fill the rest after one more separator: from 220 bytes, 23
    // of them, as 220 + 1 + 23 = 244.
    dir = makeFolder(dir, std::string(244 - dir.size() - 1, 'x'));
    ASSERT_EQ(dir.size(), 244u);
    UiApp app(dir);
    ASSERT_EQ(app.result(), 0);
    // 「 is dropped whole: the suffix follows the folder directly, with no stray lead byte between.
    EXPECT_EQ(windowTitle(), dir + " - MusicPlayer");
}

TEST(ExplorerNavigation, TheNameColumnGivesWayToTheScrollBarOnlyWhenTheRowsOverflow) {
    TempFolder temp;
    const std::string many = makeFolder(temp.path(), "many");
    for (int i = 0; i < 40; ++i) makeFile(many + "\\" + std::to_string(i) + ".mp3");
    const std::string few = makeFolder(temp.path(), "few");
    makeFile(few + "\\1.mp3");
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    HWND view = listPanel->explorerView;
    const int full = layout.explorerWidth - 2 * layout.edge;
    // With a width of 0 the narrowed column would equal the full one, and the comparison below
    // would prove nothing.
    ASSERT_GT(listPanel->scrollBarWidth, 0);
    EXPECT_EQ(ListView_GetColumnWidth(view, 0), full);

    activate(rowNamed("many"));
    // Forty files and the parent row must really overflow the page, or no scroll bar is due.
    ASSERT_GT(ListView_GetItemCount(view), ListView_GetCountPerPage(view));
    EXPECT_EQ(ListView_GetColumnWidth(view, 0), full - listPanel->scrollBarWidth);
    EXPECT_TRUE(GetWindowLongA(view, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongA(view, GWL_STYLE) & WS_HSCROLL) << "the names fit beside the scroll bar";

    // Back through the parent to a folder of two rows: the column must widen again, not just start
    // wide.
    activate(0);
    activate(rowNamed("few"));
    EXPECT_EQ(ListView_GetColumnWidth(view, 0), full);

    // The playlist's time column is as wide as "８８：８８" in the list font, also after
    // the font changed.
    auto expectTimeColumn = [] {
        HDC dc = GetDC(listPanel->playlistView);
        // Measured in the list's own font, read anew at each call; a fresh DC holds another font.
        HGDIOBJ previous = SelectObject(dc, listPanel->listFont);
        SIZE size = {};
        // The length is in bytes: five double-byte characters make 10.
        GetTextExtentPoint32A(dc, "８８：８８", 10, &size);
        SelectObject(dc, previous);
        ReleaseDC(listPanel->playlistView, dc);
        EXPECT_EQ(listPanel->timeColumnWidth, size.cx);
        EXPECT_EQ(ListView_GetColumnWidth(listPanel->playlistView, 1), size.cx);
        // The name column gets what is left: of a width of 300 with edges of 2 and a time column
        // of 60, 236.
        EXPECT_EQ(ListView_GetColumnWidth(listPanel->playlistView, 0), layout.playlistWidth - 2 * layout.edge - size.cx);
        return size.cx;
    };
    const int before = expectTimeColumn();
    settings->JG *= 2;
    listPanel->releaseListFont();
    listPanel->applyListFont();
    // Strictly wider, since an unchanged font would satisfy the lambda's own checks as well.
    EXPECT_GT(expectTimeColumn(), before);
}

}  // namespace
