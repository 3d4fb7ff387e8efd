// The play-order array: one record per playable row of the playing list, in the order
// the songs are to be played; shuffled with the playing song first in random mode,
// sorted back into row order for repeat.
#include <new>
#include <utility>

#include "lists/list_panel.h"
#include "platform/status.h"
#include "player/player.h"
#include "player/random.h"
#include "settings/settings.h"

namespace {

constexpr int8_t kShuffleBit = 4;
constexpr int8_t kListOrderBit = 1;

void swapRecords(OrderRecord* records, int a, int b) { std::swap(records[a], records[b]); }

void fillRecord(OrderRecord& record, int row, const ListEntry& entry) {
    record.index = row;
    record.visited = 0;
    record.song = entry;
}

// The position of the last record of the row, or 0 when there is none.
int positionOf(const OrderRecord* records, int count, int row) {
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (records[i].index == row) position = i;
    }
    return position;
}

// Record p first, then every other record in a random order (each permutation of the
// rest equally likely). Draws that hit a placed record are repeated.
void shuffle(OrderRecord* records, int count, int p) {
    swapRecords(records, 0, p);
    records[0].visited = 1;
    for (int k = 1; k < count;) {
        const int r = int(randomNext31() % uint32_t(count));
        if (records[r].visited) continue;
        swapRecords(records, k, r);
        records[k].visited = 1;
        ++k;
    }
}

void sortByIndex(OrderRecord* records, int lo, int hi) {
    if (lo >= hi) return;
    swapRecords(records, lo, (lo + hi) / 2);
    int last = lo;
    for (int i = lo + 1; i <= hi; ++i) {
        if (records[i].index < records[lo].index) swapRecords(records, ++last, i);
    }
    swapRecords(records, lo, last);
    sortByIndex(records, lo, last - 1);
    sortByIndex(records, last + 1, hi);
}

}  // namespace

int ListPanel::buildPlayOrder() {
    int8_t mode;
    HWND view;
    int firstRow, n;
    if (playingList == PlayList) {
        view = playlistView;
        mode = settings->PP;
        n = ListView_GetItemCount(view);
        firstRow = 0;
    } else if (playingList == ExplorerList) {
        // The listing puts every playable row after all the others: the last n rows.
        view = explorerView;
        mode = settings->MP;
        const int rows = ListView_GetItemCount(view);
        n = 0;
        for (int row = 0; row < rows; ++row) {
            const ListEntry* entry = entryAt(view, row);
            if (entry && entry->inGroup(ListEntry::PlayableGroup)) ++n;
        }
        firstRow = rows - n;
    } else {
        return 0;
    }
    if (n <= 0) return 0;

    buildOrder = new (std::nothrow) OrderRecord[n]();
    if (!buildOrder) return kNoOrderMemory;
    buildCount = 0;
    for (int j = 0; j < n; ++j) {
        const ListEntry* entry = entryAt(view, firstRow + j);
        if (entry && entry->inGroup(ListEntry::PlayableGroup)) fillRecord(buildOrder[buildCount++], firstRow + j, *entry);
    }
    if ((mode & kShuffleBit) && buildCount > 0) {
        shuffle(buildOrder, buildCount, positionOf(buildOrder, buildCount, playingIndex));
    }

    delete[] order;
    order = buildOrder;
    orderCount = buildCount;
    buildOrder = nullptr;
    buildCount = 0;
    return 0;
}

int ListPanel::rearrangePlayOrder() {
    const int n = orderCount;
    if (n <= 0 || !order) return 0;
    int8_t mode;
    if (playingList == ExplorerList) {
        mode = settings->MP;
    } else if (playingList == PlayList) {
        mode = settings->PP;
    } else {
        return 0;
    }
    if (mode & kShuffleBit) {
        for (int i = 0; i < n; ++i) order[i].visited = 0;
        shuffle(order, n, positionOf(order, n, playingIndex));
    } else if (mode & kListOrderBit) {
        sortByIndex(order, 0, n - 1);
    }
    return 0;
}

bool ListPanel::playsShuffled(HWND view) const {
    const int8_t mode = view == playlistView ? settings->PP : view == explorerView ? settings->MP : 0;
    return (mode & kShuffleBit) != 0;
}

void ListPanel::applyPlayModes() {
    setBusy(true);
    if (playingList == PlayList && playingIndex != -1) {
        if (settings->playlistModeChanged == 1) {
            settings->playlistModeChanged = 0;
            if (rearrangePlayOrder() != 0) resetPlaying();
        }
    } else if (playingList == ExplorerList && playingIndex != -1) {
        if (settings->explorerModeChanged == 1) {
            settings->explorerModeChanged = 0;
            if (rearrangePlayOrder() != 0) resetPlaying();
        }
    }
    if (player) player->panel.showPlayModes(settings->MP, settings->PP);
    setBusy(false);
}

void ListPanel::resetPlaying() {
    // Nothing follows the song that plays on.
    if (player) player->cancelQueued();
    clearPlayingState();
    delete[] order;
    order = nullptr;
    orderCount = 0;
    delete[] buildOrder;
    buildOrder = nullptr;
    buildCount = 0;
}
