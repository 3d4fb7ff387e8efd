// An album kept as one image with a cue sheet: the explorer list shows its tracks, a
// double click plays one as a song of its own, the play modes step from track to track,
// and the playlist adds, saves and reads them back as the same tracks.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "engine/include/bass.h"
#include "player/player.h"
#include "settings/settings.h"
#include "lists/image_tracks.h"
#include "tests/support/test_paths.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

// Tracks at 0, 5 and 12 seconds of a 20-second image: the last ends with the image.
std::string sheet(const std::string& image, const std::string& second, const std::string& bom = "") {
    // Cue times are minutes:seconds:frames with 75 frames to a second, so the second track's INDEX
    // 01 at 00:05:00 is frame 375. Its INDEX 00 at 00:04:50 marks a pause before the track; the
    // tests expect the first track to last 5 seconds, so only INDEX 01 may set the bounds. Just
    // the second track names a performer, so the others have to take the album's.
    return bom + "PERFORMER \"Band\"\r\nTITLE \"Album\"\r\nFILE \"" + image +
           "\" WAVE\r\n"
           "  TRACK 01 AUDIO\r\n    TITLE \"Intro\"\r\n    INDEX 01 00:00:00\r\n"
           "  TRACK 02 AUDIO\r\n    TITLE \"" + second + "\"\r\n    PERFORMER \"Singer\"\r\n"
           "    INDEX 00 00:04:50\r\n    INDEX 01 00:05:00\r\n"
           "  TRACK 03 AUDIO\r\n    TITLE \"End\"\r\n    INDEX 01 00:12:00\r\n";
}

const std::string songUtf8 = "\xE3\x82\xBD\xE3\x83\xB3\xE3\x82\xB0";  // ソング in UTF-8
// In code page 932 the second byte of the first character is 0x5C, a backslash, so code that
// searched names byte by byte for folder separators would cut this title in two.
const std::string song = "ソング";                                     // and in the program's code page

// The rows come in list order with the parent row included, so an index into this vector is also a
// row index of the explorer list.
std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const Row& row : explorerRows()) out.push_back(row.text);
    return out;
}

// The parent row is a backslash and the last part of the folder's path: C:\tmp\abc gives \abc. A
// path with no backslash is used whole, since rfind then returns npos and adding 1 wraps to 0. The
// rows are taken by value, so a caller's list can serve several cases unchanged.
std::vector<std::string> withParent(const std::string& folder, std::vector<std::string> rows) {
    rows.insert(rows.begin(), "\\" + folder.substr(folder.rfind('\\') + 1));
    return rows;
}

// Gives the first match, or -1 when no row has exactly this text, length in brackets included. The
// parent row counts as 0, so the first track of an album that is alone in its folder is row 1.
int rowWithText(const std::string& text) {
    const std::vector<std::string> rows = texts();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == text) return int(i);
    return -1;
}

TEST(ImageTracks, ASheetBesideItsImageListsTheTracksInEitherEncodingAndHidesTheImage) {
    struct Case {
        const char* name;
        std::string sheetText;
        std::vector<std::string> rows;  // after the parent row
    };
    // Each length runs to the next track's INDEX 01, and the last to the image's end: 5 - 0, 12 -
    // 5 and 20 - 12 seconds.
    const std::vector<std::string> tracks = {"01 Intro (0:05)", "02 " + song + " (0:07)", "03 End (0:08)"};
    // Where no sheet fits, the image is listed as an ordinary song, and the .cue file gets no row
    // in any case. In the last case the third track would start at 60 seconds of a 20-second image
    // and is dropped, so the second runs from 18 to 20. Tracks without a title are named by their
    // number.
    const Case cases[] = {
        {"UTF-8 with a BOM", sheet("album.wav", songUtf8, "\xEF\xBB\xBF"), tracks},
        {"UTF-8 without", sheet("album.wav", songUtf8), tracks},
        {"code page 932", sheet("album.wav", song), tracks},
        {"the sheet names the image in another case, from another folder", sheet("C:\\rips\\ALBUM.WAV", song), tracks},
        {"the sheet names the WAVE the image was made from", sheet("album.flac", song), tracks},
        {"the sheet names another file", sheet("other.wav", song), {"album.wav"}},
        {"no sheet at all", "REM nothing here\r\n", {"album.wav"}},
        {"tracks past the image's end go",
         "FILE \"album.wav\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\nTRACK 02 AUDIO\r\nINDEX 01 00:18:00\r\n"
         "TRACK 03 AUDIO\r\nINDEX 01 01:00:00\r\n",
         {"01 Track01 (0:18)", "02 Track02 (0:02)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        makeWave(temp.file("album.wav"), 20);
        // Both files must exist before the app is made, because the rows are compared straight
        // after its start with no further listing.
        makeFile(temp.file("album.cue"), c.sheetText);
        UiApp app(temp.path());
        ASSERT_EQ(app.result(), 0);
        EXPECT_EQ(texts(), withParent(temp.path(), c.rows));
    }

    // The setting keeps the image beside its tracks.
    TempFolder temp;
    makeWave(temp.file("album.wav"), 20);
    // The sheet's own file name differs from the image's in case too, so the pairing may not
    // depend on it.
    makeFile(temp.file("Album.CUE"), sheet("album.wav", song));
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->CS = 1;
    // The rows made at the start still follow the old value of CS, so the list is emptied and
    // built again before it is compared.
    listPanel->clearExplorer();
    listPanel->listFolder();
    std::vector<std::string> both = tracks;
    both.insert(both.begin(), "album.wav");
    EXPECT_EQ(texts(), withParent(temp.path(), both));
    settings->CS = 0;
}

TEST(ImageTracks, ASheetInsideAFlacOrWavPackFileListsItsTracks) {
    struct Case {
        const char* fixture;
        const char* name;
        std::vector<std::string> rows;
    };
    // The binary block holds no titles.
    const Case cases[] = {
        {"player_cue_block.flac", "album.flac", {"01 Track01 (0:05)", "02 Track02 (0:07)", "03 Track03 (0:08)"}},
        {"player_cue_comment.flac", "album.flac", {"01 Intro (0:05)", "02 Song (0:07)", "03 End (0:08)"}},
        {"player_cue_item.wv", "album.wv", {"01 Intro (0:05)", "02 Song (0:07)", "03 End (0:08)"}},
    };
    // The fixtures are small images: files of any size are looked into.
    const uint64_t minimum = embeddedSheetMinimumBytes;
    // This limit is a global shared with the other tests, so the old value is kept and put back
    // after the loop.
    embeddedSheetMinimumBytes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempFolder temp;
        ASSERT_TRUE(CopyFileA(fixture(c.fixture).c_str(), temp.file(c.name).c_str(), FALSE));
        UiApp app(temp.path());
        ASSERT_EQ(app.result(), 0);
        EXPECT_EQ(texts(), withParent(temp.path(), c.rows));
        // These rows leave out the parent row, so index 1 is the second track, which stands at row
        // 2 of the list.
        const int second = rowWithText(c.rows[1]);
        doubleClickRow(listPanel->explorerView, second);
        ASSERT_EQ(player->nowPlaying.state, 1);
        // 12 - 5 seconds: the range read from inside the file has to reach the player as well as
        // the row's text.
        EXPECT_EQ(player->nowPlaying.lengthSeconds, 7);
        listPanel->stopPlaying();
    }
    // At the usual size a song's file is not opened, and shows as itself.
    embeddedSheetMinimumBytes = minimum;
    TempFolder temp;
    // The same fixture gave three tracks in the loop above; here the limit is back at its usual
    // value, and the file is smaller than that.
    ASSERT_TRUE(CopyFileA(fixture("player_cue_comment.flac").c_str(), temp.file("song.flac").c_str(), FALSE));
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    EXPECT_EQ(texts(), withParent(temp.path(), {"song.flac"}));
}

TEST(ImageTracks, ATrackPlaysItsRangeAsASongAndThePlayModeStepsToTheNextTrack) {
    TempFolder temp;
    makeWave(temp.file("album.wav"), 20);
    makeFile(temp.file("album.cue"), sheet("album.wav", song));
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);

    const int second = rowWithText("02 " + song + " (0:07)");
    // Rules out both -1 for a missing row and 0 for the parent row, whose double click would leave
    // the folder.
    ASSERT_GT(second, 0);
    doubleClickRow(listPanel->explorerView, second);
    ASSERT_EQ(player->nowPlaying.state, 1);
    EXPECT_STREQ(player->nowPlaying.titleText, song.c_str());
    EXPECT_STREQ(player->nowPlaying.artistText, "Singer");
    EXPECT_EQ(player->nowPlaying.lengthSeconds, 7);
    EXPECT_STREQ(player->nowPlaying.lengthText, "00:07");
    EXPECT_STREQ(mainWindow->screen.timeText, "00:00/00:07");
    // The seek bar spans the track only, and the position counts from its start.
    EXPECT_EQ(SendMessageA(mainWindow->seekBar, TBM_GETRANGEMAX, 0, 0), 7 / player->panel.secondsPerStep);
    // Counted from the image's start the position would be at least 5000 ms; the 2000 allows for
    // what has played since the double click.
    EXPECT_LT(player->positionMs(), 2000);
    EXPECT_EQ(listPanel->playingIndex, second);
    // All three rows stand for album.wav, so a comparison by file name alone would mark each of
    // them as playing.
    EXPECT_TRUE(listPanel->isPlayingRow(1, second));
    EXPECT_FALSE(listPanel->isPlayingRow(1, second + 1)) << "the tracks of one image share its name";
    ASSERT_EQ(listPanel->orderCount, 3) << "each track is a song of the order";

    // At the track's end the list's play mode takes the next track, not the image's rest:
    // without a gap, queued as the range from 12 s to the image's end (8,000 Hz mono).
    settings->MP = 1;
    // The gapless queueing below is checked with GP at 1, so the test stops here if the default is
    // another value.
    ASSERT_EQ(settings->GP, 1);
    listPanel->queueSongAtEnd();
    // Read between the two calls: advancing makes the queued channel the playing one, and the
    // handle is needed to see that it was taken over and not opened afresh.
    const uint32_t queued = player->queued.channel;
    ASSERT_NE(queued, 0u);
    // 8 seconds of 8,000 samples at 2 bytes each are 128,000 bytes; the whole image would be
    // 320,000.
    EXPECT_EQ(BASS_ChannelGetLength(queued), QWORD(8 * 8000 * 2));
    listPanel->advanceAtEnd();
    EXPECT_EQ(player->channel, queued) << "the queued track became the playing one";
    EXPECT_EQ(listPanel->playingIndex, second + 1);
    EXPECT_STREQ(player->nowPlaying.titleText, "End");
    EXPECT_STREQ(player->nowPlaying.artistText, "Band") << "the album's performer, where the track has none";
    EXPECT_EQ(player->nowPlaying.lengthSeconds, 8);
    settings->MP = 0;
    listPanel->stopPlaying();
}

TEST(ImageTracks, ThePlaylistTakesTracksKeepsThemThroughItsFileAndOtherPlayersFindTheImage) {
    TempFolder temp;
    makeWave(temp.file("album.wav"), 20);
    makeWave(temp.file("plain.wav"), 3);
    makeFile(temp.file("album.cue"), sheet("album.wav", song));
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);

    listPanel->addExplorerEntry(mainWindow->mainWnd, rowWithText("02 " + song + " (0:07)"));
    listPanel->addExplorerEntry(mainWindow->mainWnd, rowWithText("03 End (0:08)"));
    listPanel->addExplorerEntry(mainWindow->mainWnd, rowWithText("plain.wav"));
    std::vector<PlaylistRow> rows = playlistRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, "02 " + song);
    EXPECT_EQ(rows[0].length, "0:07");
    EXPECT_EQ(rows[1].length, "0:08");

    const std::string list = temp.file("list.m3u");
    listPanel->writePlaylistFile(list.c_str());
    const std::string image = temp.file("album.wav");
    // A track's extra line holds its number, its start and end in frames, then title and performer
    // parted by a tab: 5 x 75 = 375 and 12 x 75 = 900. The last track's end is left empty, meaning
    // the image's end. Players that skip unknown # lines still find the usual EXTINF line and the
    // image's path, and the plain song gets no extra line.
    EXPECT_EQ(temp.read("list.m3u"), "#EXTM3U\r\n"
                                     "#QPTRACK:2,375,900," + song + "\tSinger\r\n"
                                     "#EXTINF:7,02 " + song + "\r\n" + image + "\r\n"
                                     "#QPTRACK:3,900,,End\tBand\r\n"
                                     "#EXTINF:8,03 End\r\n" + image + "\r\n"
                                     "#EXTINF:3,plain.wav\r\n" + temp.file("plain.wav") + "\r\n");

    // Emptied first, so that the rows compared below can only have come from the file.
    listPanel->clearPlaylist(mainWindow->mainWnd);
    ASSERT_TRUE(playlistRows().empty());
    listPanel->readPlaylistFile(list.c_str(), "list.m3u");
    const std::vector<PlaylistRow> back = playlistRows();
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].text, rows[i].text);
        EXPECT_EQ(back[i].length, rows[i].length);
        EXPECT_EQ(back[i].type, rows[i].type);
    }

    // A sheet dropped on the window gives its tracks.
    listPanel->clearPlaylist(mainWindow->mainWnd);
    dropFiles({temp.file("album.cue")});
    std::vector<std::string> dropped;
    for (const PlaylistRow& row : playlistRows()) dropped.push_back(row.text + " " + row.length);
    EXPECT_EQ(dropped, (std::vector<std::string>{"01 Intro 0:05", "02 " + song + " 0:07", "03 End 0:08"}));

    // The row read back plays the same range.
    listPanel->clearPlaylist(mainWindow->mainWnd);
    listPanel->readPlaylistFile(list.c_str(), "list.m3u");
    // Activating takes no row number and plays the selected row; row 0 of this list is the album's
    // second track.
    selectRow(listPanel->playlistView, 0);
    listPanel->activatePlaylistEntry(mainWindow->mainWnd);
    ASSERT_EQ(player->nowPlaying.state, 1);
    EXPECT_STREQ(player->nowPlaying.titleText, song.c_str());
    EXPECT_EQ(player->nowPlaying.lengthSeconds, 7);
    listPanel->stopPlaying();
}

TEST(ImageTracks, ADroppedImageGivesItsTracksAsTheExplorerListShowsThem) {
    TempFolder temp;
    makeWave(temp.file("album.wav"), 20);
    makeFile(temp.file("album.cue"), sheet("album.wav", song));
    makeWave(temp.file("plain.wav"), 3);
    ASSERT_TRUE(CopyFileA(fixture("player_cue_comment.flac").c_str(), temp.file("inside.flac").c_str(), FALSE));
    const uint64_t minimum = embeddedSheetMinimumBytes;
    embeddedSheetMinimumBytes = 0;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // Clears the playlist first, so the result holds the rows of this one drop, each as its text
    // and length. The rows are read at once, without waiting as the folder drop further down does.
    auto dropped = [](const std::string& path) {
        listPanel->clearPlaylist(mainWindow->mainWnd);
        dropFiles({path});
        std::vector<std::string> rows;
        for (const PlaylistRow& row : playlistRows()) rows.push_back(row.text + " " + row.length);
        return rows;
    };
    const std::vector<std::string> albumTracks = {"01 Intro 0:05", "02 " + song + " 0:07", "03 End 0:08"};
    EXPECT_EQ(dropped(temp.file("album.wav")), albumTracks) << "a sheet beside it";
    EXPECT_EQ(dropped(temp.file("inside.flac")),
              (std::vector<std::string>{"01 Intro 0:05", "02 Song 0:07", "03 End 0:08"}))
        << "a sheet inside it";
    // A dropped song is shown without its extension, while one added from the explorer list keeps
    // it, as in the playlist test above.
    EXPECT_EQ(dropped(temp.file("plain.wav")), (std::vector<std::string>{"plain 0:03"})) << "no sheet: itself";
    // Shown beside its tracks in the explorer list, it still comes as its tracks alone:
    // the album once, not twice over.
    settings->CS = 1;
    EXPECT_EQ(dropped(temp.file("album.wav")), albumTracks);
    settings->CS = 0;
    // A folder dropped whole gives its images' tracks too.
    listPanel->clearPlaylist(mainWindow->mainWnd);
    dropFiles({temp.path()});
    // A folder's files are added bit by bit as messages are handled, so the rows are complete only
    // once addingFiles is false.
    ASSERT_TRUE(pumpUntil([] { return !listPanel->addingFiles(); }));
    std::vector<std::string> folderRows;
    for (const PlaylistRow& row : playlistRows()) folderRows.push_back(row.text + " " + row.length);
    std::vector<std::string> expected = albumTracks;
    // Seven rows in all: three from each image and the plain song. The folder holds both album.cue
    // and album.wav, yet the album may come only once.
    for (const char* track : {"01 Intro 0:05", "02 Song 0:07", "03 End 0:08", "plain 0:03"}) expected.push_back(track);
    // Both lists are sorted because the order in which the folder's files are found is not what is
    // tested.
    std::sort(folderRows.begin(), folderRows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderRows, expected) << "a dropped folder";

    // Opened while the player runs, as the command line names it: its tracks, the first playing.
    listPanel->clearPlaylist(mainWindow->mainWnd);
    // Not const, because openFiles takes an array of char pointers like the one main receives, and
    // the string has to outlive the call.
    std::string album = temp.file("album.wav");
    char* opened[] = {album.data()};
    listPanel->openFiles(mainWindow->mainWnd, 1, opened);
    EXPECT_EQ(playlistRows().size(), 3u);
    // 5 seconds is the first track's length; the image played whole would give 20.
    EXPECT_EQ(player->nowPlaying.lengthSeconds, 5);

    selectRow(listPanel->playlistView, 1);
    listPanel->activatePlaylistEntry(mainWindow->mainWnd);
    ASSERT_EQ(player->nowPlaying.state, 1);
    EXPECT_EQ(player->nowPlaying.lengthSeconds, 7);
    listPanel->stopPlaying();
    embeddedSheetMinimumBytes = minimum;
}

}  // namespace
