// Dragging rows with the left button: an explorer row onto the playlist adds it as the
// add command does; a playlist row within the playlist moves it, and with it the other
// selected rows when it is one of them. The list view makes the drag image, the common
// controls move it, and the main window holds the capture. While a row is dragged its
// text starts with "｢", so that the image shows it.
#include <algorithm>

#include "lists/list_panel.h"
#include "platform/status.h"
#include "render/screen.h"

namespace {

constexpr int kNotDraggable = 17;

// The image of a marked row, or null with the row unmarked again.
HIMAGELIST makeDragImage(ListRows& rows, int row, POINT& origin) {
    rows.setMarked(row, true);
    HIMAGELIST image = ListView_CreateDragImage(rows.view(), row, &origin);
    if (!image) rows.setMarked(row, false);
    return image;
}

// The drag image leaves the window it entered, and the capture goes.
void endDragImage(HWND entered, HIMAGELIST& image) {
    ImageList_DragLeave(entered);
    ImageList_EndDrag();
    if (image) ImageList_Destroy(image);
    image = nullptr;
    ReleaseCapture();
}

POINT cursorIn(HWND window) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    return cursor;
}

}  // namespace

int ListPanel::beginExplorerDrag(HWND mainWnd, NMLISTVIEW* drag) {
    if (!mainWnd || !drag || drag->iItem == -1) return kNullArgument;
    const int row = drag->iItem;
    const ListEntry* entry = entryAt(explorerView, row);
    if (!entry || (!entry->inGroup(ListEntry::PlayableGroup) && !entry->inGroup(ListEntry::PlaylistGroup))) {
        return kNotDraggable;
    }
    POINT origin = {};
    HIMAGELIST image = makeDragImage(explorerEntries, row, origin);
    if (!image) return kNotDraggable;
    dragImage = image;
    dragRow = row;
    const POINT cursor = cursorIn(mainWnd);
    dragStartX = cursor.x;
    dragStartY = cursor.y;
    ImageList_BeginDrag(dragImage, 0, origin.x, dragStartY - screen->layout().topBand - origin.y);
    ImageList_DragEnter(mainWnd, 0, 0);
    SetCapture(mainWnd);
    return kOk;
}

void ListPanel::moveExplorerDrag(HWND mainWnd, int x, int y) {
    if (!mainWnd) return;
    // The image is placed from the window's outer corner: y goes from client to window
    // coordinates.
    const int frame = GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYBORDER);
    ImageList_DragMove(x - dragStartX, y + frame + screen->layout().captionHeight);
}

void ListPanel::dropExplorerDrag(HWND mainWnd, int x, int y) {
    if (!mainWnd) return;
    endDragImage(mainWnd, dragImage);

    if (!entryAt(explorerView, dragRow)) return;
    explorerEntries.setMarked(dragRow, false);
    // Strictly inside: a drop on the playlist's border is no drop on it.
    const Layout& l = screen->layout();
    const bool onPlaylist =
        l.playlistX < x && x < l.panelBackX && l.topBand < y && y < screen->clientHeight - l.bottomBand;
    if (!onPlaylist) return;
    addExplorerEntry(mainWnd, dragRow);
    dragRow = -1;
    dragStartX = 0;
    dragStartY = 0;
}

int ListPanel::beginPlaylistDrag(HWND mainWnd, NMLISTVIEW* drag) {
    if (!mainWnd || !drag || drag->iItem == -1) return kNullArgument;
    const int row = drag->iItem;
    if (!entryAt(playlistView, row)) return kNotDraggable;
    POINT origin = {};
    HIMAGELIST image = makeDragImage(playlistEntries, row, origin);
    if (!image) return kNotDraggable;
    dragImage = image;
    dragRow = row;
    // A row of a selection takes the selection with it; each carries the mark.
    dragRows.clear();
    if (ListView_GetItemState(playlistView, row, LVIS_SELECTED) & LVIS_SELECTED) {
        for (int other = -1; (other = ListView_GetNextItem(playlistView, other, LVNI_SELECTED)) >= 0;) {
            if (other == row) continue;
            playlistEntries.setMarked(other, true);
            dragRows.push_back(other);
        }
    }
    const POINT cursor = cursorIn(playlistView);
    dragStartX = cursor.x;
    dragStartY = cursor.y;
    ImageList_BeginDrag(dragImage, 0, origin.x, dragStartY - origin.y);
    ImageList_DragEnter(playlistView, 0, 0);
    SetCapture(mainWnd);
    return kOk;
}

void ListPanel::movePlaylistDrag(HWND mainWnd, int, int y) {
    // At the playlist's left edge, following the cursor up and down only.
    if (mainWnd) ImageList_DragMove(0, y - screen->layout().topBand);
}

void ListPanel::dropPlaylistDrag(HWND mainWnd, int, int y) {
    if (!mainWnd) return;
    endDragImage(playlistView, dragImage);

    const int rows = playlistEntries.count();
    if (dragRow < 0 || dragRow >= rows) return;
    unmarkDragRows();
    RECT bounds = {};
    ListView_GetItemRect(playlistView, 0, &bounds, LVIR_BOUNDS);
    const int h = bounds.bottom - bounds.top;
    if (h > 0) {
        // A row lands on another only past that row's middle, in either direction.
        const int top = ListView_GetTopIndex(playlistView);
        int v = y - screen->layout().topBand;
        const int guess = top + v / h;
        if (dragRow < guess) v -= h >> 1;
        if (guess < dragRow) v += h >> 1;
        if (v < 0) v = 0;
        int target = top + v / h;
        if (target > rows - 1) target = rows - 1;
        moveDraggedRows(target);
    }
    dragRow = -1;
    dragRows.clear();
    dragStartX = 0;
    dragStartY = 0;
    refreshPlayOrder();
}

void ListPanel::moveDraggedRows(int target) {
    std::vector<int> block = dragRows;
    block.push_back(dragRow);
    std::sort(block.begin(), block.end());
    const int count = int(block.size());
    const int dragged = int(std::find(block.begin(), block.end(), dragRow) - block.begin());
    // The block lands after the row it was dropped on when it went down, before it when
    // it went up, as one row does; dropped on one of its own rows it stays.
    const bool onItself = std::find(block.begin(), block.end(), target) != block.end();
    const int above = int(std::lower_bound(block.begin(), block.end(), target) - block.begin());
    const int first = onItself ? block[0] : dragRow < target ? target - above + 1 : target - above;
    // Rows going up first, from the top; then rows going down, from the bottom: no move
    // then shifts a row of the block that is still to move or already placed.
    if (!onItself) {
        for (int i = 0; i < count; ++i) {
            if (block[i] > first + i) movePlaylistRow(block[i], first + i);
        }
        for (int i = count - 1; i >= 0; --i) {
            if (block[i] < first + i) movePlaylistRow(block[i], first + i);
        }
        for (int i = 0; i < count; ++i) block[i] = first + i;
    }
    // Still selected, so that the next move or Delete takes them again.
    ListView_SetItemState(playlistView, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int row : block) ListView_SetItemState(playlistView, row, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(playlistView, block[dragged], LVIS_FOCUSED, LVIS_FOCUSED);
    ListView_SetSelectionMark(playlistView, block[dragged]);
}

void ListPanel::unmarkDragRows() {
    playlistEntries.setMarked(dragRow, false);
    for (int row : dragRows) playlistEntries.setMarked(row, false);
}

void ListPanel::cancelDrag(HWND mainWnd, int list) {
    HWND view = viewOf(list);
    if (!mainWnd || !view) return;
    endDragImage(list == ExplorerList ? mainWnd : view, dragImage);
    if (list == PlayList) {
        unmarkDragRows();
    } else {
        explorerEntries.setMarked(dragRow, false);
    }
    dragRow = -1;
    dragRows.clear();
    dragStartX = 0;
    dragStartY = 0;
}

void ListPanel::movePlaylistRow(int from, int to) {
    if (from == to || !entryAt(playlistView, from) || !entryAt(playlistView, to)) return;
    playlistEntries.move(from, to);
    if (playingList != PlayList) return;
    if (playingIndex == from) {
        playingIndex = to;
    } else if (from < to && playingIndex > from && playingIndex <= to) {
        --playingIndex;
    } else if (to < from && playingIndex >= to && playingIndex < from) {
        ++playingIndex;
    }
}
