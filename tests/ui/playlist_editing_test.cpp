// Songs enter the playlist from drops, the add command, the command line and the
// explorer's playlist files; they leave it one by one or all at once; they play from
// it by double click, Enter, the Play command and the play modes.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window.h"
#include "player/player.h"
#include "player/random.h"
#include "res/resource_ids.h"
#include "settings/settings.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

using Names = std::vector<std::string>;

// Waves of the given names in one folder; long enough not to end during a test.
struct Songs {
    explicit Songs(const Names& names, double seconds = 30) {
        // temp is a member and so exists before this body runs; the waves are on disk once the
        // constructor returns.
        for (const std::string& name : names) makeWave(temp.file(name.c_str()), seconds);
    }
    // Only joins folder and name. The file need not exist, which the cases with gone.wav rely on.
    std::string path(const std::string& name) const { return temp.file(name.c_str()); }
    std::vector<std::string> paths(const Names& names) const {
        std::vector<std::string> out;
        for (const std::string& name : names) out.push_back(path(name));
        return out;
    }
    // Removed with this object, so a test declares its Songs before its UiApp; the app then closes
    // before its files go.
    TempFolder temp;
};

// A copy of the row numbers in playing order, which stays as it is when the panel builds its order
// again.
std::vector<int> orderRows() {
    std::vector<int> rows;
    for (int i = 0; i < listPanel->orderCount; ++i) rows.push_back(listPanel->order[i].index);
    return rows;
}

// Fatal assertions return only from this helper, not from the test that called it; the test goes
// on with its own checks.
void playPlaylistRow(int row) {
    doubleClickRow(listPanel->playlistView, row);
    ASSERT_EQ(listPanel->playingList, 2);
    ASSERT_EQ(listPanel->playingIndex, row);
}

// The player's state, the list, the index and the row's mark are kept in different places, so all
// four have to agree.
bool playingRow(int row) {
    return player->nowPlaying.state == 1 && listPanel->playingList == 2 && listPanel->playingIndex == row &&
           listPanel->isPlayingRow(2, row);
}

// Asks about each row in turn, because an index of -1 alone doesn't prove that no row is still
// shown as playing.
bool anyRowMarked() {
    for (int i = 0; i < ListView_GetItemCount(listPanel->playlistView); ++i) {
        if (listPanel->isPlayingRow(2, i)) return true;
    }
    return false;
}

TEST(PlaylistDrops, PlayableFilesAddRowsInDropOrderAndAPlayingOrderIsRebuiltOnce) {
    Songs songs({"0.wav", "1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "b.wav", "Song.Name.wav", "c.wav"});
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    // Dropped while nothing plays. The second drop comes with a playlist row playing, and that is
    // the one whose effect on the order is checked.
    dropFiles(songs.paths({"0.wav", "1.wav", "2.wav", "3.wav", "4.wav", "5.wav"}));
    settings->PP = 4;
    playPlaylistRow(2);

    // A shuffle draws from the generator: one build after the drop gives exactly the
    // order that one build from the same generator state gives.
    randomSeed(4711);
    dropFiles(songs.paths({"b.wav", "Song.Name.wav", "c.wav"}));
    const std::vector<int> afterDrop = orderRows();
    // The same seed puts the generator back to where it stood before the drop. Had the drop built
    // the order twice, the second build would have drawn later numbers and the two orders would
    // almost surely differ.
    randomSeed(4711);
    ASSERT_EQ(listPanel->buildPlayOrder(), 0);
    EXPECT_EQ(orderRows(), afterDrop);
    EXPECT_EQ(afterDrop.size(), 9u);
    EXPECT_EQ(afterDrop[0], 2) << "the playing song first";

    const std::vector<PlaylistRow> rows = playlistRows();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(listPanel->playlistCount(), 9);
    const Names texts = {rows[6].text, rows[7].text, rows[8].text};
    // Only the last extension is cut from the shown text: Song.Name.wav appears as Song.Name,
    // while the entry keeps the full name.
    EXPECT_EQ(texts, (Names{"b", "Song.Name", "c"}));
    EXPECT_EQ(rows[7].name, "Song.Name.wav");
    EXPECT_EQ(rows[7].dir, songs.temp.path());
    EXPECT_EQ(rows[7].type, ListEntry::AudioFile);
    EXPECT_EQ(rows[7].image, ImagePlayable);
    EXPECT_EQ(rows[7].length, "0:30");
    EXPECT_TRUE(IsWindowVisible(listPanel->playlistView));
}

TEST(PlaylistDrops, LengthsShowMinutesAndSecondsWithoutALimit) {
    TempFolder temp;
    struct Case {
        const char* name;
        double seconds;
        const char* shown;
    };
    // Minutes run on past 59 instead of turning into hours: 3665 = 61 * 60 + 5 gives 61:05, and
    // 187 = 3 * 60 + 7 gives 3:07. A song shorter than a second shows 0:00.
    const Case cases[] = {{"short.wav", 0.2, "0:00"}, {"song.wav", 187, "3:07"}, {"long.wav", 3665, "61:05"}};
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        makeWave(temp.file(c.name), c.seconds, 1000);
        paths.push_back(temp.file(c.name));
    }
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles(paths);
    const std::vector<PlaylistRow> rows = playlistRows();
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].length, cases[i].shown) << cases[i].name;
    // The entry keeps the length as a plain number of seconds beside its text.
    EXPECT_EQ(rows[2].seconds, 3665u);
}

TEST(PlaylistDrops, APlaylistFileCountsOnlyAsTheLastFileOfADrop) {
    Songs songs({"a.wav", "b.wav", "listed.wav", "old.wav"});
    makeFolder(songs.temp.path(), "folder");
    makeFile(songs.path("notes.txt"), "not a song");
    songs.temp.write("list.m3u", m3uText({songs.path("listed.wav")}));
    struct Case {
        const char* name;
        Names dropped;
        Names rows;
    };
    // A playlist file in last place replaces everything, the songs dropped along with it included;
    // in any other place it is skipped. The empty folder, the text file and the missing file are
    // skipped without stopping the rest. B.WAV is found as b.wav, and its row takes the name as it
    // is on disk.
    const Case cases[] = {
        {"playlist last", {"a.wav", "list.m3u"}, {"listed.wav"}},
        {"playlist first", {"list.m3u", "a.wav"}, {"old.wav", "a.wav"}},
        {"folder", {"folder", "b.wav"}, {"old.wav", "b.wav"}},
        {"unplayable last", {"a.wav", "notes.txt"}, {"old.wav", "a.wav"}},
        {"missing", {"gone.wav", "a.wav"}, {"old.wav", "a.wav"}},
        {"a name in another case", {"B.WAV"}, {"old.wav", "b.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app for each case, so that no rows carry over from the one before.
        UiApp app(songs.temp.path());
        ASSERT_EQ(app.result(), 0);
        // One row is there beforehand, which tells a drop that replaces the list from one that
        // adds to it.
        dropFiles({songs.path("old.wav")});
        dropFiles(songs.paths(c.dropped));
        EXPECT_EQ(playlistNames(), c.rows);
        EXPECT_EQ(listPanel->playlistCount(), int(c.rows.size()));
    }
}

TEST(PlaylistDrops, APlaylistFileDroppedWhileThePlaylistPlaysUntiesTheSong) {
    Songs songs({"a.wav", "listed.wav"});
    songs.temp.write("list.m3u", m3uText({songs.path("listed.wav")}));
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles({songs.path("a.wav")});
    playPlaylistRow(0);
    dropFiles({songs.path("list.m3u")});
    EXPECT_EQ(playlistNames(), Names{"listed.wav"});
    // The rows the song came from are gone, so both the tie to the playlist and the order built
    // from its rows are dropped.
    EXPECT_EQ(listPanel->playingList, 0);
    EXPECT_EQ(listPanel->order, nullptr);
    EXPECT_EQ(player->nowPlaying.state, 1) << "the song plays on";
}

TEST(PlaylistCommandLine, ArgumentsBecomeRowsAndTheFirstPlays) {
    Songs songs({"a.wav", "b.wav", "listed.wav", "saved.wav"});
    makeFolder(songs.temp.path(), "folder");
    makeFile(songs.path("notes.txt"), "not a song");
    songs.temp.write("list.m3u", m3uText({songs.path("listed.wav")}));
    struct Case {
        const char* name;
        Names arguments;
        Names rows;
        bool plays;
    };
    // Unlike in a drop, a missing file ends the reading: the rows before it stay, those after it
    // aren't added and nothing plays. Files of the wrong kind and a playlist that isn't last are
    // only passed over.
    const Case cases[] = {
        {"two songs", {"a.wav", "b.wav"}, {"a.wav", "b.wav"}, true},
        {"an unplayable file is skipped", {"a.wav", "notes.txt", "b.wav"}, {"a.wav", "b.wav"}, true},
        {"an empty folder adds nothing", {"folder", "b.wav"}, {"b.wav"}, true},
        {"a playlist not last is skipped", {"a.wav", "list.m3u", "b.wav"}, {"a.wav", "b.wav"}, true},
        {"a playlist last replaces the rows", {"a.wav", "list.m3u"}, {"listed.wav"}, true},
        {"a missing file stops everything", {"a.wav", "gone.wav", "b.wav"}, {"a.wav"}, false},
        // Arguments that give no row leave the saved list to be read, as without them.
        {"a missing first file", {"gone.wav", "a.wav"}, {"saved.wav"}, false},
        {"only a folder", {"folder"}, {"saved.wav"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiStart start;
        start.arguments = songs.paths(c.arguments);
        // The saved list holds a song that no argument names, so saved.wav among the rows shows
        // that the saved list was read.
        start.savedList = m3uText({songs.path("saved.wav")});
        UiApp app(songs.temp.path(), nullptr, start);
        ASSERT_EQ(app.result(), 0);
        EXPECT_EQ(playlistNames(), c.rows);
        if (c.plays) {
            EXPECT_TRUE(playingRow(0));
            // One side is a std::string, so the characters are compared and not the addresses.
            EXPECT_EQ(listPanel->playingName, c.rows[0]);
            EXPECT_EQ(listPanel->orderCount, int(c.rows.size()));
        } else {
            EXPECT_EQ(player->nowPlaying.state, 0);
            EXPECT_EQ(listPanel->playingList, 0);
        }
    }
}

TEST(PlaylistEditing, TheAddCommandCopiesTheSelectedExplorerRow) {
    Songs songs({"song.wav"}, 3);
    makeFolder(songs.temp.path(), "folder");
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    // A CD track as the listing makes it.
    ListEntry* track = new ListEntry();
    track->type = ListEntry::CdTrack;
    track->seconds = 200;
    track->cdDrive = 1;
    track->cdTrack = 2;
    track->setDir("E:\\");
    track->setName("Track03");
    // Taken before the append, the count is the index that the new entry will get.
    const int trackRow = listPanel->explorerEntries.count();
    listPanel->explorerEntries.append(track);

    selectRow(listPanel->explorerView, rowNamed("song.wav"));
    sendCommand(IDC_ADD_TO_PLAYLIST);
    // The track was appended to the entries by hand, so it is added by its index and not through a
    // selected row.
    listPanel->addExplorerEntry(mainWindow->mainWnd, trackRow);
    selectRow(listPanel->explorerView, rowNamed("folder"));
    sendCommand(IDC_ADD_TO_PLAYLIST);
    // Row 0 is the parent folder's row. Like the folder before it, it must add nothing.
    selectRow(listPanel->explorerView, 0);
    sendCommand(IDC_ADD_TO_PLAYLIST);

    const std::vector<PlaylistRow> rows = playlistRows();
    ASSERT_EQ(rows.size(), 2u) << "folder rows are not added";
    EXPECT_EQ(rows[0].text, "song");
    EXPECT_EQ(rows[0].length, "0:03") << "looked up as the row is added";
    EXPECT_EQ(rows[0].dir, songs.temp.path());
    EXPECT_EQ(rows[0].image, explorerRows()[rowNamed("song.wav")].image);
    EXPECT_EQ(rows[1].text, "Track03");
    // The track's length comes from its entry and not from a file: 200 = 3 * 60 + 20.
    EXPECT_EQ(rows[1].length, "3:20");
    const ListEntry* copied = listPanel->entryAt(listPanel->playlistView, 1);
    ASSERT_NE(copied, nullptr);
    // Sharing one entry between the two lists would tie the playlist's row to the life of the
    // explorer's entry.
    EXPECT_NE(copied, track) << "a copy of its own";
    EXPECT_EQ(copied->cdDrive, 1);
    EXPECT_EQ(copied->cdTrack, 2);
    EXPECT_EQ(copied->type, ListEntry::CdTrack);
}

TEST(PlaylistEditing, RowsPlayByDoubleClickEnterAndThePlayCommand) {
    Songs songs({"a.wav", "b.wav", "c.wav"});
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    // Called while the playlist is still empty, so there is no selection to play.
    EXPECT_EQ(listPanel->activatePlaylistEntry(mainWindow->mainWnd), -1) << "no row selected";
    dropFiles(songs.paths({"a.wav", "b.wav", "c.wav"}));

    doubleClickRow(listPanel->playlistView, 1);
    EXPECT_TRUE(playingRow(1));
    EXPECT_STREQ(listPanel->playingName, "b.wav");
    EXPECT_EQ(std::string(listPanel->playingDir), songs.temp.path());
    EXPECT_EQ(listPanel->orderCount, 3);

    selectRow(listPanel->playlistView, 2);
    sendNotify(2, NM_RETURN);
    EXPECT_TRUE(playingRow(2));

    // The Play command plays the selected row of the list pressed last.
    selectRow(listPanel->playlistView, 0);
    // Set by hand in place of the mouse press on the list: 2 stands for the playlist and 1 for the
    // explorer.
    listPanel->focusList = 2;
    sendCommand(IDC_PLAY);
    EXPECT_TRUE(playingRow(0));
    // Row 0 of the playlist stays selected meanwhile, so both lists have a selected row and
    // focusList alone decides which one plays.
    selectRow(listPanel->explorerView, rowNamed("c.wav"));
    listPanel->focusList = 1;
    sendCommand(IDC_PLAY);
    EXPECT_EQ(listPanel->playingList, 1);
    EXPECT_STREQ(listPanel->playingName, "c.wav");
}

TEST(PlaylistEditing, AClickedRowShowsItsNameInTheTopBandForASecond) {
    Songs songs({"a.wav", "b.wav"});
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles(songs.paths({"a.wav", "b.wav"}));
    selectRow(listPanel->playlistView, 1);
    sendNotify(2, NM_CLICK);
    EXPECT_STREQ(mainWindow->screen.hintText, "File：b.wav");
    EXPECT_EQ(mainWindow->screen.hintActive, 1);
    // The hint is taken away while messages are handled, so the test has to pump them; a plain
    // sleep would leave it standing.
    EXPECT_TRUE(pumpUntil([] { return mainWindow->screen.hintActive == 0; }));
}

TEST(PlaylistEditing, RemovingRowsKeepsThePlayingSongMarkedWhileItsRowStays) {
    Songs songs({"a.wav", "b.wav", "c.wav", "d.wav"});
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles(songs.paths({"a.wav", "b.wav", "c.wav", "d.wav"}));
    settings->PP = 1;
    playPlaylistRow(2);

    // A row above the playing one goes, so the playing index has to drop from 2 to 1 to stay on
    // c.wav.
    selectRow(listPanel->playlistView, 0);
    sendCommand(IDC_REMOVE_FROM_PLAYLIST);
    EXPECT_EQ(playlistNames(), (Names{"b.wav", "c.wav", "d.wav"}));
    EXPECT_EQ(listPanel->playlistCount(), 3);
    EXPECT_TRUE(playingRow(1)) << "the mark stays on c.wav";
    EXPECT_EQ(orderRows(), (std::vector<int>{0, 1, 2})) << "the order is rebuilt";

    // Row 1 is now the playing song itself. Its removal must leave no playing row, or the mark
    // would pass to d.wav, which moves into its place.
    selectRow(listPanel->playlistView, 1);
    sendCommand(IDC_REMOVE_FROM_PLAYLIST);
    EXPECT_EQ(playlistNames(), (Names{"b.wav", "d.wav"}));
    EXPECT_EQ(player->nowPlaying.state, 1) << "the song plays on";
    EXPECT_EQ(listPanel->playingIndex, -1);
    EXPECT_FALSE(anyRowMarked());
    // The order still has three entries while the list has two rows, so its length must not be
    // taken for the number of rows at this point.
    EXPECT_EQ(listPanel->orderCount, 3) << "not rebuilt without a playing row";

    // Nothing selected: nothing goes.
    ListView_SetItemState(listPanel->playlistView, -1, 0, LVIS_SELECTED);
    sendCommand(IDC_REMOVE_FROM_PLAYLIST);
    EXPECT_EQ(listPanel->playlistCount(), 2);
}

TEST(PlaylistEditing, TheDeleteKeyRemovesEverySelectedRowAndTheNextRowTakesTheSelection) {
    Songs songs({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"});
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    HWND view = listPanel->playlistView;
    dropFiles(songs.paths({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"}));
    settings->PP = 1;
    playPlaylistRow(4);

    // Rows apart from one another, the playing row among them; the explorer list keeps
    // one row at a time.
    selectRow(view, 1);
    ListView_SetItemState(view, 2, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(view, 4, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(ListView_GetSelectedCount(view), 3u);
    EXPECT_TRUE(GetWindowLongA(listPanel->explorerView, GWL_STYLE) & LVS_SINGLESEL);
    // Sent to the list view itself, as a real key press would be while it has the focus.
    const auto pressDelete = [view] {
        SendMessageA(view, WM_KEYDOWN, VK_DELETE, 0);
        SendMessageA(view, WM_KEYUP, VK_DELETE, 0);
    };
    pressDelete();
    EXPECT_EQ(playlistNames(), (Names{"a.wav", "d.wav", "f.wav"}));
    EXPECT_EQ(listPanel->playlistCount(), 3);
    EXPECT_EQ(player->nowPlaying.state, 1) << "the playing song plays on";
    EXPECT_EQ(listPanel->playingIndex, -1);
    EXPECT_FALSE(anyRowMarked());
    // The first removed row was row 1. After the removal d.wav stands there and takes the
    // selection.
    EXPECT_EQ(ListView_GetNextItem(view, -1, LVNI_SELECTED), 1) << "d.wav, after the first removed row";
    EXPECT_EQ(ListView_GetSelectedCount(view), 1u);

    // Again without a click; the last row gone, the row above takes the selection.
    pressDelete();
    EXPECT_EQ(playlistNames(), (Names{"a.wav", "f.wav"}));
    pressDelete();
    EXPECT_EQ(playlistNames(), (Names{"a.wav"}));
    EXPECT_EQ(ListView_GetNextItem(view, -1, LVNI_SELECTED), 0);

    // The remove command takes every selected row as well.
    dropFiles(songs.paths({"b.wav", "c.wav"}));
    playPlaylistRow(1);
    selectRow(view, 0);
    ListView_SetItemState(view, 2, LVIS_SELECTED, LVIS_SELECTED);
    sendCommand(IDC_REMOVE_FROM_PLAYLIST);
    EXPECT_EQ(playlistNames(), (Names{"b.wav"}));
    EXPECT_TRUE(playingRow(0)) << "the mark follows b.wav up";
}

TEST(PlaylistEditing, TheNameColumnGivesWayToTheScrollBarOnlyWhileTheRowsOverflow) {
    Songs songs({"song.wav"});
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    HWND view = listPanel->playlistView;
    // The width of the name column without a scroll bar: the playlist's width less its edge on
    // both sides and the time column.
    const int full = layout.playlistWidth - 2 * layout.edge - listPanel->timeColumnWidth;
    const int page = ListView_GetCountPerPage(view);
    // Fills the view to exactly one page, the most rows that fit without scrolling. The same song
    // serves for all the rows, as duplicates are allowed.
    for (int i = 0; i < page; ++i) dropFiles({songs.path("song.wav")});
    EXPECT_EQ(ListView_GetColumnWidth(view, 0), full);
    // One row more than a page brings the scroll bar, and the name column must shrink by just its
    // width, or the two columns would no longer fit beside it.
    dropFiles({songs.path("song.wav")});
    EXPECT_EQ(ListView_GetColumnWidth(view, 0), full - listPanel->scrollBarWidth);
    // Back to one page, so the column has to regain its full width and not stay narrow after the
    // first overflow.
    selectRow(view, 0);
    sendCommand(IDC_REMOVE_FROM_PLAYLIST);
    EXPECT_EQ(ListView_GetColumnWidth(view, 0), full);
}

TEST(PlaylistEditing, RemovingARowWhileAnExplorerSongPlaysLeavesItsIndex) {
    Songs songs({"a.wav", "b.wav", "c.wav"});
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles(songs.paths({"a.wav", "b.wav"}));
    const int row = rowNamed("c.wav");
    doubleClickRow(listPanel->explorerView, row);
    ASSERT_EQ(listPanel->playingList, 1);
    // The playing index belongs to the explorer here. Lowering it for a removed playlist row would
    // make it point to another explorer song.
    selectRow(listPanel->playlistView, 0);
    sendCommand(IDC_REMOVE_FROM_PLAYLIST);
    EXPECT_EQ(listPanel->playingList, 1);
    EXPECT_EQ(listPanel->playingIndex, row);
    EXPECT_EQ(playlistNames(), Names{"b.wav"});
}

TEST(PlaylistEditing, ClearingEmptiesThePlaylistAndTheSongPlaysOnUntied) {
    Songs songs({"a.wav", "b.wav"});
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles(songs.paths({"a.wav", "b.wav"}));
    playPlaylistRow(1);
    sendCommand(IDC_CLEAR_PLAYLIST);
    // The view's rows and the panel's own count are checked separately, since the one could be
    // emptied without the other.
    EXPECT_EQ(ListView_GetItemCount(listPanel->playlistView), 0);
    EXPECT_EQ(listPanel->playlistCount(), 0);
    EXPECT_EQ(player->nowPlaying.state, 1);
    EXPECT_EQ(listPanel->playingList, 0);
    EXPECT_EQ(listPanel->playingIndex, -1);
    EXPECT_EQ(listPanel->order, nullptr);
    EXPECT_TRUE(IsWindowVisible(listPanel->playlistView));
}

TEST(PlaylistEditing, APausedSongResumesAfterItsRowWasRemovedOrThePlaylistCleared) {
    Songs songs({"a.wav", "b.wav"});
    for (int command : {IDC_REMOVE_FROM_PLAYLIST, IDC_CLEAR_PLAYLIST}) {
        SCOPED_TRACE(command);
        UiApp app(songs.temp.path());
        ASSERT_EQ(app.result(), 0);
        dropFiles(songs.paths({"a.wav", "b.wav"}));
        playPlaylistRow(0);
        sendCommand(IDC_PAUSE);
        // Makes sure that the song is held before its row goes; otherwise the resume would have
        // nothing to show.
        ASSERT_TRUE(player->isPaused());
        // The remove command works on the selection, so the playing row is selected; the clear
        // command needs none.
        selectRow(listPanel->playlistView, 0);
        sendCommand(command);
        sendCommand(IDC_RESUME);
        EXPECT_EQ(player->nowPlaying.state, 1);
    }
}

TEST(PlaylistEditing, AnExplorerPlaylistFileIsReadAndItsFirstRowPlays) {
    Songs songs({"one.wav", "two.wav", "old.wav", "explorer.wav"});
    songs.temp.write("list.m3u", m3uText(songs.paths({"one.wav", "two.wav"})));
    // The one file this list names is never made, so reading the list gives no rows.
    songs.temp.write("empty.m3u", m3uText({songs.path("gone.wav")}));
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    struct Case {
        const char* name;
        bool byPlayCommand;
    };
    for (const Case& c : {Case{"double click", false}, Case{"play command", true}}) {
        SCOPED_TRACE(c.name);
        // Leaves a row that the playlist file must replace. In the second round it joins the two
        // rows from the first.
        dropFiles({songs.path("old.wav")});
        // A song from the explorer plays first, so the playing list has to change from 1 to 2 when
        // the playlist file is opened.
        doubleClickRow(listPanel->explorerView, rowNamed("explorer.wav"));
        ASSERT_EQ(listPanel->playingList, 1);
        if (c.byPlayCommand) {
            selectRow(listPanel->explorerView, rowNamed("list.m3u"));
            listPanel->focusList = 1;
            sendCommand(IDC_PLAY);
        } else {
            doubleClickRow(listPanel->explorerView, rowNamed("list.m3u"));
        }
        EXPECT_EQ(playlistNames(), (Names{"one.wav", "two.wav"}));
        EXPECT_TRUE(playingRow(0));
        EXPECT_STREQ(listPanel->playingName, "one.wav");
        EXPECT_EQ(listPanel->orderCount, 2);
    }
    // A list whose entries are all gone: nothing of it plays, the old song goes on untied.
    doubleClickRow(listPanel->explorerView, rowNamed("empty.m3u"));
    // Even a list without a usable entry replaces the rows. The song from the last round then
    // belongs to no list but goes on.
    EXPECT_TRUE(playlistNames().empty());
    EXPECT_EQ(listPanel->playingList, 0);
    EXPECT_EQ(player->nowPlaying.state, 1);
}

// The playlist's play mode at the end of each song, with one-second songs.
TEST(PlaylistPlayModes, TheEndOfASongGoesOnAsThePlaylistsModeSays) {
    Songs songs({"0.wav", "1.wav", "2.wav"}, 1);
    struct Case {
        int8_t mode;
        int startRow;
        int nextRow;  // -1: playback stops
    };
    // Mode 1 goes from the last row back to row 0, mode 0 stops after row 1 although row 2
    // follows, and mode 2 plays row 1 again.
    for (const Case& c : {Case{1, 2, 0}, Case{0, 1, -1}, Case{2, 1, 1}}) {
        SCOPED_TRACE(c.mode);
        UiApp app(songs.temp.path());
        ASSERT_EQ(app.result(), 0);
        settings->MP = 1;
        settings->PP = c.mode;
        dropFiles(songs.paths({"0.wav", "1.wav", "2.wav"}));
        playPlaylistRow(c.startRow);
        // Remembered before the song ends. When a song repeats, neither the row nor the state
        // differs afterwards, so a new endSync is the only sign here that playback started again.
        const uint32_t sync = player->endSync;
        // Waits for either outcome, the next song or a stop, so a wrong mode fails in the checks
        // below instead of running out the wait.
        ASSERT_TRUE(pumpUntil([sync] { return player->endSync != sync || player->nowPlaying.state == 0; }));
        if (c.nextRow < 0) {
            EXPECT_EQ(player->nowPlaying.state, 0);
            // Stopping at the end of a song also unties the playlist, unlike a song that has
            // merely lost its row.
            EXPECT_EQ(listPanel->playingList, 0);
        } else {
            EXPECT_TRUE(playingRow(c.nextRow));
            EXPECT_EQ(listPanel->playingName, std::to_string(c.nextRow) + ".wav");
        }
    }
}

}  // namespace
