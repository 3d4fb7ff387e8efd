// Dragging rows, driven by the messages the main window receives: an explorer row
// dropped on the playlist is added, a playlist row dropped within it moves, and the
// playing row stays marked on its song.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window.h"
#include "app/main_window_proc.h"
#include "player/player.h"
#include "res/resource_ids.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

using Names = std::vector<std::string>;

// A point of the main window's client area inside the playlist's area.
constexpr int kInsideY = 100;
// Half way between the two x values at which a drop is refused, so a drop here counts as inside.
// It is worked out on each call from the layout as it stands then.
int insideX() { return (layout.playlistX + layout.panelBackX) / 2; }

// The y in the main window of a point of a playlist row, the given fraction down it.
int rowY(int row, double fraction) {
    // The list view gives the rectangle in its own client coordinates; adding the top band turns
    // it into a y of the main window. A row from 40 to 60 with fraction 0.25 gives topBand + 45.
    // The app must be running and the row must exist, or the rectangle stays empty.
    RECT r = {};
    ListView_GetItemRect(listPanel->playlistView, row, &r, LVIR_BOUNDS);
    return layout.topBand + r.top + int((r.bottom - r.top) * fraction);
}

TEST(ExplorerDrag, OnlySongAndPlaylistRowsStartADragAndTheirMarkGoesAtTheDrop) {
    TempFolder temp;
    makeWave(temp.file("song.wav"), 20);
    makeFolder(temp.path(), "folder");
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // Row 0 is the ".." row and is taken by its index; the folder is looked up by name. Neither
    // may start a drag, though the drop point is a good one.
    for (const char* name : {"folder", ".."}) {
        const int row = name[0] == '.' ? 0 : rowNamed(name);
        // dragRow gives back the row's text as it was during the drag, so getting the earlier text
        // back proves that no mark was put in front of it.
        const std::string before = explorerRows()[row].text;
        EXPECT_EQ(dragRow(1, row, insideX(), kInsideY), before) << "no mark: " << name;
        EXPECT_EQ(dragMode, 0);
        EXPECT_EQ(listPanel->dragImage, nullptr);
    }
    EXPECT_TRUE(playlistNames().empty());

    // A list view notification carries -1 as its item when no row is under the mouse. Both begin
    // methods must answer 255 and start nothing.
    NMLISTVIEW noRow = {};
    noRow.iItem = -1;
    EXPECT_EQ(listPanel->beginExplorerDrag(mainWindow->mainWnd, &noRow), 255);
    EXPECT_EQ(listPanel->beginPlaylistDrag(mainWindow->mainWnd, &noRow), 255);

    const int row = rowNamed("song.wav");
    // This is the text in mid-drag; the next check reads the row again after the drop, when the
    // mark must be gone.
    EXPECT_EQ(dragRow(1, row, insideX(), kInsideY), "｢song.wav") << "marked while dragged";
    EXPECT_EQ(explorerRows()[row].text, "song.wav");
    EXPECT_EQ(playlistNames(), Names{"song.wav"});
    // The idle state after a drop: no mode, no drag image, no source row and no mouse capture.
    // Capture left with the main window would keep mouse messages from reaching the lists.
    EXPECT_EQ(dragMode, 0);
    EXPECT_EQ(listPanel->dragImage, nullptr);
    EXPECT_EQ(listPanel->dragRow, -1);
    EXPECT_NE(GetCapture(), mainWindow->mainWnd);
}

TEST(ExplorerDrag, OnlyADropStrictlyInsideThePlaylistAdds) {
    TempFolder temp;
    makeWave(temp.file("song.wav"), 20);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    const int row = rowNamed("song.wav");
    // The first y below the playlist's area. Like the other three edges it is itself outside, so
    // the last y that adds a row is bottom - 1.
    const int bottom = mainWindow->screen.clientHeight - layout.bottomBand;
    struct Case {
        int x, y;
        bool adds;
    };
    // Each edge is tried on its exact value, and the left and top edges also one pixel further in,
    // so an inclusive comparison there would show as an extra row.
    const Case cases[] = {
        {layout.playlistX, kInsideY, false},     {layout.playlistX + 1, kInsideY, true},
        {layout.panelBackX, kInsideY, false},    {insideX(), layout.topBand, false},
        {insideX(), layout.topBand + 1, true},   {insideX(), bottom, false},
        {layout.explorerX + 5, kInsideY, false},
    };
    // The app is kept for all the cases, so the count runs on: it stands at 1 after the second
    // case and at 2 after the fifth. A refused drop must leave it as it was, and the same song may
    // be added twice.
    size_t rows = 0;
    for (const Case& c : cases) {
        dragRow(1, row, c.x, c.y);
        rows += c.adds ? 1 : 0;
        EXPECT_EQ(playlistNames().size(), rows) << c.x << "," << c.y;
        EXPECT_EQ(explorerRows()[row].text, "song.wav");
    }
}

TEST(ExplorerDrag, APlaylistFileDroppedOnThePlaylistReplacesIt) {
    TempFolder temp;
    for (const char* name : {"old.wav", "one.wav", "two.wav"}) makeWave(temp.file(name), 20);
    temp.write("list.m3u", m3uText({temp.file("one.wav"), temp.file("two.wav")}));
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles({temp.file("old.wav")});
    doubleClickRow(listPanel->playlistView, 0);
    // A playing list of 2 means the playlist, 1 the explorer and 0 neither. Without a song playing
    // from the playlist, the later check for 0 would prove nothing.
    ASSERT_EQ(listPanel->playingList, 2);
    dragRow(1, rowNamed("list.m3u"), insideX(), kInsideY);
    EXPECT_EQ(playlistNames(), (Names{"one.wav", "two.wav"}));
    EXPECT_EQ(listPanel->playingList, 0) << "the playing row went with the old list";
    // Replacing the rows unties the song from the list but doesn't stop it.
    EXPECT_EQ(player->nowPlaying.state, 1);
}

// Eight songs, 0.wav to 7.wav, dropped in that order, so a song's digit is its starting row. Song
// i lasts 20 + i seconds; as no two lengths are equal, a length that stayed behind when its row
// moved is noticed.
class PlaylistDrag : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 8; ++i) {
            names.push_back(std::to_string(i) + ".wav");
            makeWave(temp.file(names.back().c_str()), 20 + i);
            paths.push_back(temp.file(names.back().c_str()));
        }
        // The waves are written before the app opens on their folder, and the app is made here
        // because a fatal assertion needs a function that returns void.
        app = std::make_unique<UiApp>(temp.path());
        ASSERT_EQ(app->result(), 0);
        dropFiles(paths);
        // The list must start unscrolled with at least six whole rows in view, so that the points
        // rowY gives for rows 0 to 5 lie on visible rows.
        ASSERT_EQ(ListView_GetTopIndex(listPanel->playlistView), 0);
        ASSERT_GE(ListView_GetCountPerPage(listPanel->playlistView), 6);
    }
    // Brings back the starting order, row i holding names[i], so that each case can name its rows
    // by digit whatever the case before it moved.
    void reset() {
        sendCommand(IDC_CLEAR_PLAYLIST);
        dropFiles(paths);
    }
    // The names after dragging row from and releasing it at y.
    Names moved(int from, int y) {
        // substr takes one byte, so the mark must be a single byte in the execution character set,
        // as it is in Shift-JIS. In UTF-8 the literal has three bytes and this comparison would
        // fail.
        EXPECT_EQ(dragRow(2, from, 10, y).substr(0, 1), "｢");
        return playlistNames();
    }
    // Members are destroyed in reverse order, so the app goes before the folder whose files it
    // plays. Declaring app above temp would delete the folder under a running app.
    TempFolder temp;
    Names names, paths;
    std::unique_ptr<UiApp> app;
};

TEST_F(PlaylistDrag, ARowLandsOnAnotherOnlyPastItsMiddle) {
    const int last = ListView_GetItemCount(listPanel->playlistView) - 1;
    RECT r = {};
    ListView_GetItemRect(listPanel->playlistView, last, &r, LVIR_BOUNDS);
    struct Case {
        const char* name;
        int from;
        int y;
        Names rows;
    };
    // The half of the row under the mouse picks the gap above or below it. Row 2 over the upper
    // half of row 5 goes between 4 and 5 and ends at index 4, since its own removal moves the rows
    // after it up; over the lower half it ends at index 5. Points beyond either end of the list
    // count as that end.
    const Case cases[] = {
        {"down, upper half of row 5", 2, rowY(5, 0.25), {"0", "1", "3", "4", "2", "5", "6", "7"}},
        {"down, lower half of row 5", 2, rowY(5, 0.75), {"0", "1", "3", "4", "5", "2", "6", "7"}},
        {"up, lower half of row 1", 5, rowY(1, 0.75), {"0", "1", "5", "2", "3", "4", "6", "7"}},
        {"up, upper half of row 1", 5, rowY(1, 0.25), {"0", "5", "1", "2", "3", "4", "6", "7"}},
        {"below the last row", 1, layout.topBand + r.bottom + 40, {"0", "2", "3", "4", "5", "6", "7", "1"}},
        {"above the first row", 3, layout.topBand - 10, {"3", "0", "1", "2", "4", "5", "6", "7"}},
        {"above the client area", 3, -5, {"3", "0", "1", "2", "4", "5", "6", "7"}},
        {"onto itself", 4, rowY(4, 0.5), {"0", "1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        Names expected;
        for (const std::string& n : c.rows) expected.push_back(n + ".wav");
        EXPECT_EQ(moved(c.from, c.y), expected);
        EXPECT_EQ(listPanel->playlistCount(), 8);
        EXPECT_EQ(listPanel->dragRow, -1);
        // Texts, lengths and entries move together, and the mark is gone.
        for (const PlaylistRow& row : playlistRows()) {
            // The digit in the file name tells which song this is wherever it now stands: 4.wav
            // must still show "4" and "0:24".
            const int i = row.name[0] - '0';
            EXPECT_EQ(row.text, std::to_string(i));
            EXPECT_EQ(row.length, "0:" + std::to_string(20 + i));
        }
    }
}

std::vector<int> selectedRows() {
    std::vector<int> rows;
    // The search starts after the given row, so -1 begins at row 0, and each row found is where
    // the next search starts. The result -1 ends the loop.
    for (int row = -1; (row = ListView_GetNextItem(listPanel->playlistView, row, LVNI_SELECTED)) >= 0;) {
        rows.push_back(row);
    }
    return rows;
}

void selectRows(const std::vector<int>& rows) {
    // Index -1 addresses all the rows at once. The old selection is cleared first, so exactly the
    // given rows end up selected.
    ListView_SetItemState(listPanel->playlistView, -1, 0, LVIS_SELECTED);
    for (int row : rows) ListView_SetItemState(listPanel->playlistView, row, LVIS_SELECTED, LVIS_SELECTED);
}

TEST_F(PlaylistDrag, SelectedRowsMoveTogetherInTheirOrderAndStaySelected) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        int from;
        int y;
        Names rows;
        std::vector<int> selectedAfter;
    };
    // The dragged rows are taken out and put back side by side, in list order, at the gap under
    // the mouse: 0 and 7 dropped below the middle of row 3 give 1 2 3 0 7 4 5 6 and stay selected
    // as rows 3 and 4. Which of them was grabbed makes no difference. A drop on one of the dragged
    // rows moves nothing.
    const Case cases[] = {
        {"two rows down", {1, 2}, 1, rowY(5, 0.75), {"0", "3", "4", "5", "1", "2", "6", "7"}, {4, 5}},
        {"by the lower of the two", {1, 2}, 2, rowY(5, 0.75), {"0", "3", "4", "5", "1", "2", "6", "7"}, {4, 5}},
        {"onto one of its own rows", {1, 4}, 1, rowY(4, 0.75), {"0", "1", "2", "3", "4", "5", "6", "7"}, {1, 4}},
        {"rows apart, up", {3, 6}, 6, rowY(1, 0.25), {"0", "3", "6", "1", "2", "4", "5", "7"}, {1, 2}},
        {"rows apart, to the middle", {0, 7}, 0, rowY(3, 0.75), {"1", "2", "3", "0", "7", "4", "5", "6"}, {3, 4}},
        {"held at the end", {5, 6}, 5, rowY(7, 0.75), {"0", "1", "2", "3", "4", "7", "5", "6"}, {6, 7}},
        {"held at the top", {1, 3}, 3, -5, {"1", "3", "0", "2", "4", "5", "6", "7"}, {0, 1}},
        {"an unselected row goes alone", {0, 1}, 4, rowY(6, 0.75), {"0", "1", "2", "3", "5", "6", "4", "7"}, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // The song of row 3 plays: its mark follows it wherever the block goes.
        doubleClickRow(listPanel->playlistView, 3);
        // Selected after the double click, so that no selection left by it gets into the drag.
        selectRows(c.selected);
        // The drag is sent step by step instead of through dragRow, because the marks of all the
        // rows have to be read before the button is let go.
        sendNotify(2, LVN_BEGINDRAG, c.from);
        // Grabbing a selected row drags the whole selection; grabbing another drags that row
        // alone. With 0 and 1 selected and row 4 grabbed, only row 4 may carry the mark.
        const bool ofTheSelection = std::count(c.selected.begin(), c.selected.end(), c.from) > 0;
        const std::vector<int> dragged = ofTheSelection ? c.selected : std::vector<int>{c.from};
        const std::vector<PlaylistRow> during = playlistRows();
        for (int row = 0; row < int(during.size()); ++row) {
            const bool marked = during[row].text.substr(0, 1) == "｢";
            EXPECT_EQ(marked, std::count(dragged.begin(), dragged.end(), row) > 0) << "row " << row;
        }
        // MAKELPARAM keeps 16 bits of each coordinate. The y of -5 therefore arrives as 0xFFFB and
        // is above the window only if the receiver reads it as a signed value.
        SendMessageA(mainWindow->mainWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, c.y));
        SendMessageA(mainWindow->mainWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, c.y));
        Names expected;
        for (const std::string& n : c.rows) expected.push_back(n + ".wav");
        EXPECT_EQ(playlistNames(), expected);
        EXPECT_EQ(selectedRows(), c.selectedAfter);
        for (const PlaylistRow& row : playlistRows()) EXPECT_EQ(row.text, row.name.substr(0, 1)) << "no mark left";
        // Where 3.wav stands in the expected names is where the playing index must point: in the
        // first case it goes from row 3 to row 1.
        const int playing = int(std::find(expected.begin(), expected.end(), "3.wav") - expected.begin());
        EXPECT_EQ(listPanel->playingIndex, playing);
        EXPECT_TRUE(listPanel->isPlayingRow(2, playing));
    }

    // A cancelled drag takes every mark away and moves nothing.
    reset();
    // Two rows are marked here, so a cancel that cleaned up only the grabbed row 4 would leave a
    // mark on row 2.
    selectRows({2, 4});
    sendNotify(2, LVN_BEGINDRAG, 4);
    SendMessageA(listPanel->playlistView, WM_KEYDOWN, VK_ESCAPE, 0);
    Names unmoved;
    for (const std::string& name : names) unmoved.push_back(name);
    EXPECT_EQ(playlistNames(), unmoved);
    for (const PlaylistRow& row : playlistRows()) EXPECT_EQ(row.text, row.name.substr(0, 1));
    EXPECT_TRUE(listPanel->dragRows.empty());
}

// The ways a user ends a drag without a drop, as the main window receives them.
struct Cancel {
    const char* name;
    // Run in the middle of a drag. A std::function lets actions with and without captured values
    // stand in one list.
    std::function<void()> act;
};

// Created at the first call and shared by the cases after it. It is visible and has no owner, so
// it can be activated in place of the main window.
HWND otherWindow() {
    static HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    return other;
}

std::vector<Cancel> cancels() {
    // The handle is read now and copied into the actions, so the app must be running when this is
    // called and the actions are good only for that app.
    HWND main = mainWindow->mainWnd;
    return {
        {"a right click", [=] { SendMessageA(main, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(10, 60)); }},
        {"Esc in the list", [] { SendMessageA(listPanel->playlistView, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc in the main window", [=] { SendMessageA(main, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"another window takes the capture",
         [] {
             // Taking the capture makes Windows tell the main window that it lost it. The release
             // follows so that the other window doesn't hold the mouse into the next drag.
             SetCapture(otherWindow());
             ReleaseCapture();
         }},
        {"the system cancels the mode", [=] { SendMessageA(main, WM_CANCELMODE, 0, 0); }},
        {"another window comes to the front (Alt+Tab)",
         [=] {
             // The main window is brought to the front first; if the other window were already
             // active, switching to it would change nothing. SetActiveWindow backs up
             // SetForegroundWindow, which Windows may refuse to a process in the background.
             SetForegroundWindow(main);
             SetActiveWindow(main);
             SetForegroundWindow(otherWindow());
             SetActiveWindow(otherWindow());
         }},
        {"the menu hotkey", [=] { menuOpenedBy([=] { SendMessageA(main, WM_HOTKEY, 1029, 0); }); }},
    };
}

// The idle state that a cancel and a finished drop must both reach, for drags from either list.
void expectNoDrag() {
    EXPECT_EQ(dragMode, 0);
    EXPECT_EQ(listPanel->dragImage, nullptr);
    EXPECT_EQ(listPanel->dragRow, -1);
    EXPECT_NE(GetCapture(), mainWindow->mainWnd);
}

TEST_F(PlaylistDrag, EveryWayOfCancellingEndsItWithNothingMovedAndTheNextDragWorks) {
    for (const Cancel& c : cancels()) {
        SCOPED_TRACE(c.name);
        reset();
        const Names before = playlistNames();
        sendNotify(2, LVN_BEGINDRAG, 2);
        // Without a drag under way, the cancel would have nothing to end and the checks after it
        // would pass for no reason.
        ASSERT_EQ(dragMode, 2);
        // The mouse already stands where a release would move row 2 to row 5, so a drag that
        // outlives the cancel shows up as a changed order.
        SendMessageA(mainWindow->mainWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, rowY(5, 0.75)));
        c.act();
        expectNoDrag();
        // The button let go afterwards drops nothing.
        SendMessageA(mainWindow->mainWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, rowY(5, 0.75)));
        EXPECT_EQ(playlistNames(), before);
        EXPECT_EQ(playlistRows()[2].text, "2") << "the mark is gone";
        // The next drag starts afresh and moves its row.
        EXPECT_EQ(moved(2, rowY(5, 0.75)), (Names{"0.wav", "1.wav", "3.wav", "4.wav", "5.wav", "2.wav", "6.wav",
                                                  "7.wav"}));
        expectNoDrag();
    }
}

TEST(ExplorerDrag, ACancelledDragAddsNothing) {
    TempFolder temp;
    makeWave(temp.file("song.wav"), 20);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    const int row = rowNamed("song.wav");
    for (const Cancel& c : cancels()) {
        SCOPED_TRACE(c.name);
        sendNotify(1, LVN_BEGINDRAG, row);
        ASSERT_EQ(dragMode, 1);
        // The mouse is over a point that accepts drops, so only the cancel can keep the song out
        // of the playlist. One app serves all the cases, and a row added by any of them would fail
        // the later ones too.
        SendMessageA(mainWindow->mainWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(insideX(), kInsideY));
        c.act();
        expectNoDrag();
        SendMessageA(mainWindow->mainWnd, WM_LBUTTONUP, 0, MAKELPARAM(insideX(), kInsideY));
        EXPECT_TRUE(playlistNames().empty());
        EXPECT_EQ(explorerRows()[row].text, "song.wav");
    }
}

TEST_F(PlaylistDrag, ARowTextOfTheWholeBufferKeepsEveryByte) {
    // 259 bytes, the last character a double-byte one.
    const std::string text = std::string(257, 'a') + "\x82\xa0";
    // With the one-byte mark in front, the dragged row shows 1 + 259 = 260 bytes. Losing the last
    // one would cut the double-byte character in half, both in the marked text and in the text put
    // back after the drop.
    listPanel->entryAt(listPanel->playlistView, 2)->setDisplayName(text);
    EXPECT_EQ(dragRow(2, 2, 10, rowY(5, 0.75)), "｢" + text);
    EXPECT_EQ(playlistRows()[5].text, text);
}

TEST_F(PlaylistDrag, ThePlayingRowStaysOnItsSong) {
    struct Case {
        const char* name;
        int playing, from, to, after;
    };
    // A row moved from above the playing row to below it pulls that row up by one (3 to 2); one
    // moved the other way pushes it down (3 to 4). A move that stays on one side leaves the index
    // alone.
    const Case cases[] = {
        {"the playing row moves", 2, 2, 5, 5},
        {"a row moves down across it", 3, 1, 5, 2},
        {"a row moves up across it", 3, 6, 0, 4},
        {"a row moves below it", 1, 3, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        doubleClickRow(listPanel->playlistView, c.playing);
        ASSERT_EQ(listPanel->playingIndex, c.playing);
        // The row has to land exactly on c.to: moving down it must pass the middle of that row,
        // moving up it must stop in the upper half.
        const int y = c.to > c.from ? rowY(c.to, 0.75) : rowY(c.to, 0.25);
        moved(c.from, y);
        EXPECT_EQ(listPanel->playingIndex, c.after);
        EXPECT_TRUE(listPanel->isPlayingRow(2, c.after));
        EXPECT_STREQ(listPanel->playingName, names[c.playing].c_str());
        // The order is built anew from the rows as they stand.
        EXPECT_EQ(listPanel->order[c.after].index, c.after);
        // Index and song are both checked, since an order with the right row numbers could still
        // hold the songs from before the move.
        EXPECT_STREQ(listPanel->order[c.after].song.name(), names[c.playing].c_str());
    }
}

TEST_F(PlaylistDrag, MovingRowsWhileAnExplorerSongPlaysLeavesItsIndex) {
    const int row = rowNamed("3.wav");
    doubleClickRow(listPanel->explorerView, row);
    ASSERT_EQ(listPanel->playingList, 1);
    // The playing index counts explorer rows here. Treating it as a playlist row would let this
    // move shift it.
    moved(1, rowY(5, 0.75));
    EXPECT_EQ(listPanel->playingList, 1);
    EXPECT_EQ(listPanel->playingIndex, row);
}

}  // namespace
