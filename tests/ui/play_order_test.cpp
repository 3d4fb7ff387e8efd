// The play-order array built from the playing list: row order, the shuffle with the
// playing song first, re-arranging after a mode change, and builds that find nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "player/player.h"
#include "player/random.h"
#include "settings/settings.h"
#include "tests/ui/ui_app.h"

namespace {

// Copies the rows out in slot order, so that a test can hold one order against a later one.
std::vector<int> orderIndexes() {
    std::vector<int> indexes;
    for (int i = 0; i < listPanel->orderCount; ++i) indexes.push_back(listPanel->order[i].index);
    return indexes;
}

// A failed ASSERT leaves only this helper, not the test that called it.
void play(int row) {
    ASSERT_GE(row, 0);
    doubleClickRow(listPanel->explorerView, row);
    ASSERT_EQ(listPanel->playingIndex, row);
}

// A folder of songs 0.wav ... (count - 1).wav, long enough not to end during a test.
struct SongFolder {
    // Everything is written on construction, so the object has to come before the UiApp that lists
    // the folder.
    explicit SongFolder(int count, int extraFolders = 0) {
        for (int i = 0; i < count; ++i) makeWave(temp.file((std::to_string(i) + ".wav").c_str()), 30);
        for (int i = 0; i < extraFolders; ++i) makeFolder(temp.path(), "folder" + std::to_string(i));
    }
    TempFolder temp;
};

TEST(PlayOrder, TheExplorerOrderHoldsThePlayableRowsInRowOrder) {
    SongFolder songs(3, 2);
    makeFile(songs.temp.file("list.m3u"));
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 1;

    play(rowNamed("1.wav"));
    // A folder of songs alone has one row before them. Here two folders and list.m3u come first as
    // well, so the songs begin at row 1 + 2 + 1 = 4. Playing 1.wav does not move it to the front.
    EXPECT_EQ(orderIndexes(), (std::vector<int>{4, 5, 6}));
    for (int i = 0; i < listPanel->orderCount; ++i) {
        const OrderRecord& record = listPanel->order[i];
        const std::vector<Row> rows = explorerRows();
        // Records in row order start unvisited, unlike those of a shuffle, which are all marked 1.
        EXPECT_EQ(record.visited, 0);
        EXPECT_EQ(record.song.dir(), rows[record.index].dir);
        EXPECT_EQ(record.song.name(), rows[record.index].name);
        EXPECT_EQ(record.song.type, ListEntry::AudioFile);
    }
}

TEST(PlayOrder, TheShuffleIsReproducibleAndPutsThePlayingSongFirst) {
    SongFolder songs(8);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 4;

    std::vector<std::vector<int>> orders;
    for (const char* name : {"5.wav", "5.wav", "2.wav"}) {
        // Seeded again in every round, because each shuffle moves the generator on and the first
        // two orders could not be expected to match otherwise.
        randomSeed(20240501);
        const int row = rowNamed(name);
        play(row);
        std::vector<int> order = orderIndexes();
        ASSERT_EQ(order.size(), 8u);
        EXPECT_EQ(order[0], row);
        for (int i = 0; i < listPanel->orderCount; ++i) EXPECT_EQ(listPanel->order[i].visited, 1);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // The songs take rows 1 to 8, so the sorted order equals this list only if no row is lost
        // or doubled.
        EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "each row once";
        orders.push_back(order);
    }
    EXPECT_EQ(orders[0], orders[1]) << "the same generator state gives the same order";
    // Certain whatever the generator draws: the first slot holds the row of 5.wav in one and of
    // 2.wav in the other.
    EXPECT_NE(orders[0], orders[2]);
}

TEST(PlayOrder, ChangingTheModeRearrangesTheOrderOfThePlayingList) {
    SongFolder songs(8);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    const int row = rowNamed("3.wav");
    enum class Then { Sorted, Kept, Reshuffled };
    struct Case {
        int8_t mode;
        Then then;
    };
    // Mode 1 goes back to row order, 0 and 2 leave the shuffle as it is, and 4 shuffles again even
    // though the mode was 4 already: the changed flag decides, not a difference in value.
    for (const Case& c : {Case{1, Then::Sorted}, Case{0, Then::Kept}, Case{2, Then::Kept}, Case{4, Then::Reshuffled}}) {
        SCOPED_TRACE(c.mode);
        settings->MP = 4;
        randomSeed(7);
        play(row);
        const std::vector<int> shuffled = orderIndexes();
        std::vector<int> sorted = shuffled;
        std::sort(sorted.begin(), sorted.end());
        // If the shuffle came out in row order, a sorted order could not be told from a kept one.
        ASSERT_NE(shuffled, sorted);

        settings->MP = c.mode;
        settings->explorerModeChanged = 1;
        settings->playlistModeChanged = 1;
        // Only the flag of the list that plays is used up. Both are set above to show that the
        // playlist's stays pending.
        listPanel->applyPlayModes();
        EXPECT_EQ(settings->explorerModeChanged, 0);
        EXPECT_EQ(settings->playlistModeChanged, 1) << "kept for when the playlist plays";
        EXPECT_EQ(player->nowPlaying.explorerMode, c.mode);
        const std::vector<int> now = orderIndexes();
        if (c.then == Then::Sorted) {
            EXPECT_EQ(now, sorted);
        } else if (c.then == Then::Kept) {
            EXPECT_EQ(now, shuffled);
        } else {
            EXPECT_EQ(now[0], row);
            // The generator is not seeded again after play(), so this shuffle draws from a later
            // state than the first.
            EXPECT_NE(now, shuffled) << "drawn anew";
            std::vector<int> again = now;
            std::sort(again.begin(), again.end());
            EXPECT_EQ(again, sorted);
        }
    }
}

TEST(PlayOrder, ABuildThatFindsNothingToPlayKeepsTheOldOrder) {
    SongFolder songs(3, 1);
    UiApp app(songs.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 1;
    play(rowNamed("0.wav"));
    // The address is kept as well as the count, to show that the array itself is left in place and
    // not replaced by an equal one.
    const OrderRecord* before = listPanel->order;
    ASSERT_EQ(listPanel->orderCount, 3);

    // The explorer list now shows a folder without playable rows.
    doubleClickRow(listPanel->explorerView, rowNamed("folder0"));
    ASSERT_EQ(explorerRows().size(), 1u);
    // The result is 0 here and also after the build in the next test that does make an order, so
    // it does not tell whether anything was found.
    EXPECT_EQ(listPanel->buildPlayOrder(), 0);
    EXPECT_EQ(listPanel->order, before);
    EXPECT_EQ(listPanel->orderCount, 3);

    // An empty playlist as the playing list.
    listPanel->playingList = 2;
    EXPECT_EQ(listPanel->buildPlayOrder(), 0);
    EXPECT_EQ(listPanel->order, before);
    EXPECT_EQ(listPanel->orderCount, 3);

    // Unlike a build that finds nothing, this does drop the order.
    listPanel->resetPlaying();
    EXPECT_EQ(listPanel->order, nullptr);
    EXPECT_EQ(listPanel->orderCount, 0);
    EXPECT_EQ(listPanel->playingIndex, -1);
}

TEST(PlayOrder, APlaylistOfOneSongInRandomModeHasOneVisitedRecord) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    ListEntry* entry = new ListEntry();
    entry->type = ListEntry::AudioFile;
    entry->setDir("C:\\music");
    entry->setName("only.mp3");
    listPanel->playlistEntries.append(entry);
    // PP is to the playlist what MP is to the explorer list. The build is called directly and
    // nothing is opened, so the song need not exist on the disk.
    settings->PP = 4;
    listPanel->playingList = 2;
    listPanel->playingIndex = 0;

    ASSERT_EQ(listPanel->buildPlayOrder(), 0);
    ASSERT_EQ(listPanel->orderCount, 1);
    EXPECT_EQ(listPanel->order[0].index, 0);
    // Marked like any shuffled record, though one song leaves nothing to shuffle.
    EXPECT_EQ(listPanel->order[0].visited, 1);
    EXPECT_STREQ(listPanel->order[0].song.name(), "only.mp3");
    EXPECT_STREQ(listPanel->order[0].song.dir(), "C:\\music");
}

}  // namespace
