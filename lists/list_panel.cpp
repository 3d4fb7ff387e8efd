/*
 * Sets up the explorer and playlist views and keeps them in step with the player. The views are
 * owner-data: the rows live in explorerEntries and playlistEntries, and fillRowDisplay supplies
 * the text and icon a view asks for. createLists works in a fixed order, since later steps use
 * earlier ones: icons, views, font and columns, player, then the start folder and the playlist's
 * files. After that, entryAt and viewOf lead from a view or list number to its rows, and
 * isPlayingRow tells which row is playing by comparing it with the remembered folder, name and
 * start.
 */
#include "lists/list_panel.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "formats/cp932.h"
#include "lists/command_line.h"
#include "lists/list_procs.h"
#include "lists/playlist_rows.h"
#include "lists/probe_cache_file.h"
#include "lists/row_texts.h"
#include "platform/entry_point.h"
#include "platform/status.h"
#include "platform/text_util.h"
#include "player/player.h"
#include "player/random.h"
#include "render/screen.h"
#include "res/resource_ids.h"
#include "settings/settings.h"

ListPanel* listPanel = nullptr;

namespace {

// The eight item icons, in image-index order.
constexpr int kIconIds[] = {IDI_FOLDER,       IDI_AUDIO_FILE, IDI_PARENT_FOLDER,  IDI_FIXED_DRIVE,
                            IDI_REMOVABLE_DRIVE, IDI_CD_DRIVE, IDI_PLAYLIST_FILE, IDI_DESKTOP};

void seedFromClock() {
    const DWORD t = timeGetTime();
    SYSTEMTIME s;
    GetSystemTime(&s);
    // Mixes the time since the system started with the UTC clock, so the seed differs from run to
    // run. Day 14 at 09:30 makes the second number 53.
    const uint32_t key[4] = {t % 291, uint32_t(s.wDay + s.wHour + s.wMinute), t % 564,
                             uint32_t(s.wSecond + s.wMilliseconds)};
    randomSeedArray(key, 4);
}

// selection: LVS_SINGLESEL, or 0 for a list that takes several rows at once.
HWND createListView(HWND mainWnd, HINSTANCE instance, int id, int x, int y, int width, int height,
                    WNDPROC procedure, HIMAGELIST images, DWORD selection) {
    HWND view = CreateWindowExA(WS_EX_CLIENTEDGE | WS_EX_TRANSPARENT, WC_LISTVIEWA, "",
                                // The owner destroys the shared image list, not each view;
                                // the rows are the owner's too.
                                WS_CHILD | WS_VISIBLE | LVS_NOCOLUMNHEADER | selection | LVS_REPORT |
                                    LVS_SHAREIMAGELISTS | LVS_OWNERDATA,
                                x, y,
                                width, height, mainWnd, reinterpret_cast<HMENU>(INT_PTR(id)), instance, nullptr);
    if (!view) return nullptr;
    WNDPROC base = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    // The replaced procedure is kept under the list's id before the calls below send the view
    // messages, which already arrive at the new one.
    setBaseListProc(id, base);
    ListView_SetExtendedListViewStyleEx(view, LVS_EX_FULLROWSELECT | LVS_EX_FLATSB,
                                        LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    // With no background colour of its own, the view lets the window behind it show through.
    ListView_SetTextBkColor(view, CLR_NONE);
    ListView_SetBkColor(view, CLR_NONE);
    ListView_SetImageList(view, images, LVSIL_SMALL);
    return view;
}

void insertColumn(HWND view, int column, int format, int width) {
    LVCOLUMNA c = {};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    c.fmt = format;
    c.cx = width;
    c.iSubItem = column;
    ListView_InsertColumn(view, column, &c);
}

// The flat-scroll-bar property (looked up at run time: the import library lacks it), or
// the system's vertical scroll-bar width where the list view keeps no flat scroll bar to
// ask (the call then fails or reads 0).
int32_t readScrollBarWidth(HWND view) {
    using GetScrollProp = BOOL(WINAPI*)(HWND, int, LPINT);
    const auto getScrollProp = entryPoint<GetScrollProp>(GetModuleHandleA("comctl32.dll"), "FlatSB_GetScrollProp");
    int width = 0;
    if (!getScrollProp || !getScrollProp(view, WSB_PROP_CXHSCROLL, &width) || width <= 0) {
        width = GetSystemMetrics(SM_CXVSCROLL);
    }
    return width;
}

void setClassCursor(HWND mainWnd, LPCSTR cursor) {
    HCURSOR handle = LoadCursorA(nullptr, cursor);
    // The class cursor is what the system sets on later mouse moves; SetCursor below changes the
    // visible one at once, without waiting for a move.
    if (mainWnd) SetClassLongPtrA(mainWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(handle));
    SetCursor(handle);
}

}  // namespace

ListPanel::ListPanel(const char* programDir) {
    player = nullptr;
    // No view exists yet; createListView fills these two slots.
    setBaseListProc(ListPanel::ExplorerList, nullptr);
    setBaseListProc(ListPanel::PlayList, nullptr);
    arguments = commandLinePaths(&argumentCount);
    if (programDir) joinPath(savedListPath, sizeof savedListPath, programDir, "temp.list");
    if (programDir) joinPath(probeCachePath, sizeof probeCachePath, programDir, "probe.cache");
    if (programDir) joinPath(resumePath, sizeof resumePath, programDir, "resume.txt");
    probeStamp = probeCacheStamp(programDir);
    readProgressDelayMs = 1000;
}

ListPanel::~ListPanel() {
    delete probeCache;
    probeCache = nullptr;
    delete[] order;
    order = nullptr;
    delete[] buildOrder;
    buildOrder = nullptr;
    releaseListFont();
    if (imageList) {
        ImageList_Destroy(imageList);
        imageList = nullptr;
    }
    fileInfo.release();
    // Null when createLists failed before making the player. One whose startUp failed is still
    // here and is shut down the same way.
    if (player) {
        player->shutDown();
        delete player;
        player = nullptr;
    }
}

// A failure returns at once and undoes nothing: whatever was made stays in the members, for the
// destructor to release.
int ListPanel::createLists(HINSTANCE instance, const char* startDir, const PlayerPlace& place, PlayerViews views) {
    HWND mainWnd = place.mainWnd;
    if (!mainWnd || !instance || !startDir || !place.screen || !place.programDir) return kNullArgument;
    screen = place.screen;
    seedFromClock();

    if (!fileInfo.load(place.programDir)) return kListsFailed;

    imageList = ImageList_Create(32, 32, ILC_COLOR8 | ILC_MASK, 9, 9);
    if (!imageList) return kListsFailed;
    // Images are numbered in the order they are added, so kIconIds must follow ListImage: the
    // sixth icon, IDI_CD_DRIVE, gets index 5, which is ImageCdDrive.
    for (int id : kIconIds) ImageList_AddIcon(imageList, LoadIconA(instance, MAKEINTRESOURCEA(id)));

    const Layout& l = screen->layout();
    explorerView = createListView(mainWnd, instance, ListPanel::ExplorerList, l.explorerX, l.explorerY,
                                  l.explorerWidth, l.explorerHeight, explorerListProc, imageList, LVS_SINGLESEL);
    if (!explorerView) return kListsFailed;
    explorerEntries.attach(explorerView);
    insertColumn(explorerView, 0, LVCFMT_LEFT, l.explorerWidth - 2 * l.edge);
    // Read before applyListFont, whose fitNameColumn may subtract it.
    scrollBarWidth = readScrollBarWidth(explorerView);

    playlistView = createListView(mainWnd, instance, ListPanel::PlayList, l.playlistX, l.playlistY, l.playlistWidth,
                                  l.playlistHeight, playListProc, imageList, 0);
    if (!playlistView) return kListsFailed;
    playlistEntries.attach(playlistView);
    // Must come after both views exist, to give them the font, and before the playlist's columns,
    // whose widths need the timeColumnWidth it measures.
    applyListFont();
    insertColumn(playlistView, 0, LVCFMT_LEFT, l.playlistWidth - 2 * l.edge - timeColumnWidth);
    insertColumn(playlistView, 1, LVCFMT_RIGHT, timeColumnWidth);

    player = new (std::nothrow) Player();
    if (!player) return kListsFailed;
    player->events = playerEvents();
    // Set after the line above, which replaces the whole of events, and before startUp, so the
    // player has its views from the start.
    player->events.views = views;
    if (player->startUp(instance, place) != 0) return kListsFailed;

    enterFolder(startDir);
    // Both lists stay hidden while they are filled and are shown again once the rows are in.
    hideList(explorerView, true);
    hideList(playlistView, true);
    // A start folder that cannot be entered leaves no folder to show: the drive list is
    // the one place from which the user can go on.
    if (currentDir[0]) {
        listFolder();
    } else {
        listDrives();
    }
    if (argumentCount > 0) addCommandLineFiles(argumentCount, arguments);
    // Arguments that gave no row (a typing mistake, say) leave the saved list to be read
    // as without them: the exit would otherwise write an empty list over it.
    if (!entryAt(playlistView, 0)) loadSavedList();
    showList(explorerView);
    showList(playlistView);
    // Comes after the saved list is loaded. Files given on the command line take the place of
    // resuming.
    if (argumentCount == 0) resumeSavedSong();
    return 0;
}

void ListPanel::applyListFont() {
    LOGFONTA font;
    settings->buildMainFont(&font);
    // Overwrites listFont, so a font made earlier has to go through releaseListFont first.
    listFont = CreateFontIndirectA(&font);
    for (HWND view : {explorerView, playlistView}) {
        if (view) SendMessageA(view, WM_SETFONT, reinterpret_cast<WPARAM>(listFont), TRUE);
    }
    if (!playlistView) return;
    HDC dc = GetDC(playlistView);
    // A fresh device context holds the system font, so the list's font must be selected for the
    // measure to fit. Without a list font, the stock one is measured instead. The previous object
    // goes back before the context is released.
    HGDIOBJ previous = SelectObject(dc, listFont ? listFont : GetStockObject(SYSTEM_FONT));
    SIZE size = {};
    static const char sample[] = "８８：８８";
    GetTextExtentPoint32A(dc, sample, int(sizeof sample - 1), &size);
    SelectObject(dc, previous);
    ReleaseDC(playlistView, dc);
    timeColumnWidth = size.cx;
    ListView_SetColumnWidth(playlistView, 1, timeColumnWidth);
    fitNameColumn(PlayList);
}

void ListPanel::releaseListFont() {
    if (listFont) {
        DeleteObject(listFont);
        listFont = nullptr;
    }
}

void ListPanel::setBusy(bool on) { setClassCursor(screen ? screen->window : nullptr, on ? IDC_WAIT : IDC_ARROW); }

// Gives the name column what the edges, the time column and a scroll bar leave. A playlist 400
// wide with edges of 2, a time column of 60 and a bar of 16 gets 336, or 320 once the bar shows.
// The result depends on the row count, so it has to be worked out again when rows come or go.
void ListPanel::fitNameColumn(int list) {
    HWND view = viewOf(list);
    if (!view || !screen) return;
    const Layout& l = screen->layout();
    int16_t width = int16_t((list == ExplorerList ? l.explorerWidth : l.playlistWidth) - 2 * l.edge);
    if (list == PlayList) width = int16_t(width - timeColumnWidth);
    // The bar is there when the rows outnumber those that fit: with 10 to a page, 10 rows need
    // none and 11 do.
    if (ListView_GetCountPerPage(view) < ListView_GetItemCount(view)) width = int16_t(width - scrollBarWidth);
    ListView_SetColumnWidth(view, 0, width);
}

namespace {

// The tracks of one image share its name: the start tells them apart.
uint64_t startOf(const ListEntry& entry) {
    return entry.type == ListEntry::ImageTrack ? entry.range().startFrame : kWholeFile;
}

}  // namespace

bool ListPanel::isPlayingRow(int list, int row) {
    if (list == ExplorerList) {
        // The same name in another folder is another file.
        if (playingList != ExplorerList || std::strcmp(playingDir, currentDir) != 0) return false;
        const ListEntry* entry = entryAt(explorerView, row);
        // A name that cannot be opened may read like the playing one's.
        if (!entry || entry->unopenable || std::strcmp(entry->name(), playingName) != 0 || startOf(*entry) != playingStart)
            return false;
        // The explorer finds its playing row by name, not by index, since a new listing may have
        // moved it; the index is brought up to date here, so this query changes state.
        playingIndex = row;
        return true;
    }
    if (list == PlayList) {
        // The playlist goes by index first, because the same song may stand in it twice. The name
        // and start then confirm that the row still holds that song.
        if (row != playingIndex || playingList != PlayList) return false;
        const ListEntry* entry = entryAt(playlistView, row);
        return entry && std::strcmp(entry->name(), playingName) == 0 && startOf(*entry) == playingStart;
    }
    return false;
}

// Redrawing is suspended as well: a hidden list view still updates its scroll bars and
// invalidates itself for every row added or removed, which makes a bulk change of
// thousands of rows take seconds.
void ListPanel::hideList(HWND view, bool noActivate) {
    SendMessageA(view, WM_SETREDRAW, FALSE, 0);
    SetWindowPos(view, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW | (noActivate ? SWP_NOACTIVATE : 0));
}

void ListPanel::showList(HWND view) {
    // Redrawing is back on before the view appears, so it paints with its final rows. Each
    // hideList needs this call after it, or the view stays hidden and unpainted.
    SendMessageA(view, WM_SETREDRAW, TRUE, 0);
    SetWindowPos(view, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

HWND ListPanel::viewOf(int list) const {
    // Any other list number gives null, on which fitNameColumn returns without doing anything.
    return list == ExplorerList ? explorerView : list == PlayList ? playlistView : nullptr;
}

ListEntry* ListPanel::entryAt(HWND view, int row) const {
    // Checked first, because a null view would otherwise equal the member of a view not made yet.
    if (!view) return nullptr;
    if (view == explorerView) return explorerEntries.at(row);
    if (view == playlistView) return playlistEntries.at(row);
    return nullptr;
}

void ListPanel::emptyList(HWND view) {
    if (view && view == explorerView) explorerEntries.clear();
    if (view && view == playlistView) playlistEntries.clear();
}

namespace {

constexpr char kDragMark[] = "\xA2";  // ｢, one byte in code page 932

}  // namespace

// Fills just the fields the view's mask asks for.
void ListPanel::fillRowDisplay(int list, NMLVDISPINFOA* info) const {
    LVITEMA& item = info->item;
    const ListRows& rows = list == ExplorerList ? explorerEntries : playlistEntries;
    const ListEntry* entry = rows.at(item.iItem);
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        // Starts empty, so a row without an entry shows blank text instead of whatever the view's
        // buffer held.
        char shown[300] = {};
        const char* mark = "";
        if (entry && item.iSubItem == 0) {
            rowText(list, *entry, shown);
            if (rows.marked(item.iItem)) mark = kDragMark;
        } else if (entry && item.iSubItem == 1 && list == PlayList) {
            char length[16];
            formatLength(length, entry->seconds);
            copyText(shown, length);
        }
        // The mark and then the whole row text, cut only by the view's buffer.
        char text[sizeof kDragMark + sizeof shown];
        // Cannot overflow: the mark is at most 1 byte, the row text 299 and the NUL 1, against 302
        // bytes of buffer.
        std::snprintf(text, sizeof text, "%s%s", mark, shown);
        // cchTextMax counts the NUL. The cut respects code page 932, so a narrow buffer does not
        // end in half a character.
        formats::cp932CopyCut(item.pszText, size_t(item.cchTextMax), text, std::strlen(text));
    }
    if ((item.mask & LVIF_IMAGE) && entry) item.iImage = rowImage(*entry);
}
