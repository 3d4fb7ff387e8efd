// Owner of the two list views of the main window (the explorer list on the left, the
// playlist), of what they share (image list, list font, the file-information library), of the bookkeeping
// of which list and row is playing, and of the play-order array. It also creates and
// ends the Player.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/probe_cache.h"
#include "formats/resume_point.h"
#include "lists/file_info_library.h"
#include "lists/find_box.h"
#include "lists/list_entry.h"
#include "lists/list_rows.h"
#include "lists/order_record.h"
#include "platform/system_names.h"
#include "player/player.h"

class Screen;

class ListPanel {
public:
    // Which list: the values of playingList and focusList.
    enum List : int32_t { NoList = 0, ExplorerList = 1, PlayList = 2 };

    // The saved list lives in the program's folder.
    explicit ListPanel(const char* programDir);
    // Releases the order arrays, the font, the image list and sinku.dll, and ends the
    // Player. The entries go with the rows, emptied when the list views are destroyed.
    ~ListPanel();
    ListPanel(const ListPanel&) = delete;
    ListPanel& operator=(const ListPanel&) = delete;

    // 0 on success, 2 on any failure (what was built stays for the destructor), 255 for
    // a null argument.
    // The lists are children of the place's main window and draw their backgrounds,
    // hints and the title through its screen; the Player they start is told the place
    // and shows its events to the views.
    int createLists(HINSTANCE instance, const char* startDir, const PlayerPlace& place, PlayerViews views);

    void applyListFont();
    void releaseListFont();
    void setBusy(bool on);
    // Column 0 takes what the list's width leaves, less the scroll bar when the rows do
    // not fit on one page.
    void fitNameColumn(int list);
    // Whether the row is the playing song (the custom draw paints it red). For the
    // explorer list a match also makes the row the playingIndex.
    bool isPlayingRow(int list, int row);
    // During bulk changes a list is hidden at the bottom of its siblings.
    static void hideList(HWND view, bool noActivate = false);
    static void showList(HWND view);

    // Listing (the explorer list must be empty).
    void listFolder();
    void listDrives();
    bool isPlayableFile(const char* path, int32_t* format);
    static bool fileExists(const char* path);

    // The block for playing a file, filled by sinku.dll.
    bool fillFileInfo(const char* path, FileInfoBlock* block);
    // Playable or not, and the length with half a second added (callers keep the whole
    // seconds): the Player's measurement first, sinku.dll's when it has none. The type
    // comes from typeName's extension when given (see the Player's findTypeAndLength).
    bool probeFile(const char* path, int32_t* format, FileInfoBlock* block, const char* typeName = nullptr);
    bool lookUpLength(const char* path, int32_t format, double* seconds);
    // probeFile for a file a search found: answered from the probe cache while the file
    // has the size and last-write time the cache knows it by, so that it is not opened.
    bool probeFoundFile(const char* path, const FoundItem& found, int32_t* format, double* seconds);
    // The probe cache's file is written when the cache changed.
    void saveProbeCache();

    // Navigation and activation of the explorer list.
    int enterFolder(const char* path);
    void activateExplorerEntry(HWND mainWnd);
    void showExplorerHint();
    void goToPlayingFolder();
    void clearExplorer();

    // The play-order array.
    int buildPlayOrder();
    int rearrangePlayOrder();
    // Whether the list shown in view plays in random order.
    bool playsShuffled(HWND view) const;
    void applyPlayModes();
    // The playing state and the order go; the sound, if any, plays on.
    void resetPlaying();
    // Only the playing state (list, row, folder, name) goes.
    void clearPlayingState();

    // What the main window's buttons, menus and bars reach.
    void playSelectedEntry();
    void stopPlaying();
    void pausePlaying();
    // The paused song of the playing row; a paused song whose row left its list is
    // resumed all the same.
    void resumePlaying();
    void changeVolume(int position);
    void seekPlaying(HWND repaintWindow, HWND seekBar, int code);
    // Next and previous always step through the order and wrap, whatever the mode.
    void playNext();
    void playPrevious();
    // The end of a song: the next one as the playing list's play mode says.
    void advanceAtEnd();
    // Shortly before the end: the song advanceAtEnd will play is named to the Player, to
    // follow without a gap (while the setting asks for it).
    void queueSongAtEnd();
    // The playlist: its editing, its M3U files and the saved list, and dragging rows
    // into and within it. A begin drag returns 0 when the drag was taken.
    void addExplorerEntry(HWND mainWnd, int row);
    void addDroppedFile(HWND mainWnd, const char* path, bool last);
    int activatePlaylistEntry(HWND mainWnd);
    void removeSelectedEntry(HWND mainWnd);
    void clearPlaylist(HWND mainWnd);
    void showPlaylistFileText(HWND mainWnd);
    void openPlaylistCommand(HWND mainWnd);
    void savePlaylistCommand(HWND mainWnd);
    void saveSavedList();
    // What createLists puts in the playlist: these files when there are any and one of
    // them gives a row, otherwise the saved list.
    void addCommandLineFiles(int count, char* const* paths);
    // Files opened while the player runs (full code page paths): their rows join the
    // end of the playlist, or a playlist file named last replaces it, and the first of
    // them plays.
    void openFiles(HWND mainWnd, int count, char* const* paths);
    void loadSavedList();
    // Replaces the playlist with the playable entries of an M3U file; name is the
    // file's own name as the path spells it. A file without the header changes nothing.
    void readPlaylistFile(const char* path, const char* name);
    // With resuming on: the song playing now (or none) and its position, kept for the
    // next start; that start plays it from there, paused when so set. False when no song
    // was resumed.
    void saveResumePoint();
    bool resumeSavedSong();
    void writePlaylistFile(const char* path);
    int beginExplorerDrag(HWND mainWnd, NMLISTVIEW* drag);
    void moveExplorerDrag(HWND mainWnd, int x, int y);
    void dropExplorerDrag(HWND mainWnd, int x, int y);
    int beginPlaylistDrag(HWND mainWnd, NMLISTVIEW* drag);
    void movePlaylistDrag(HWND mainWnd, int x, int y);
    void dropPlaylistDrag(HWND mainWnd, int x, int y);
    // Ends the drag of a list's row (1 explorer, 2 playlist) with nothing added or moved.
    void cancelDrag(HWND mainWnd, int list);
    // The row, its texts and its entry move; the playing row stays marked.
    void movePlaylistRow(int from, int to);

    // Folders added whole (also the files that follow a folder in the same drop, so
    // that the rows keep their order): queued, then added a slice at a time by a timer
    // until the queue is done or Esc stops it. playRow, when not -1, plays once it
    // exists. More files than a user could mean to add are not queued.
    static constexpr size_t kMaxAddedFiles = 50000;
    void queueAddedFile(const char* path, bool folder);
    bool addingFiles() const;
    void startAdding(HWND mainWnd, int playRow);
    // One slice, as the timer runs it.
    void continueAdding();
    // Everything queued at once (at start-up, before the window takes messages).
    void drainAdding(HWND mainWnd);
    // Esc: the rows added so far stay.
    void stopAdding(HWND mainWnd);

    // Ctrl+F in the playlist: the find box over it; Enter there plays the row it found.
    void openFindBox(HWND mainWnd);

    // Wires a Player to this owner.
    PlayerEvents playerEvents();

    // The list view of a list number, or null.
    HWND viewOf(int list) const;
    // The entry of a row of a list view, or null.
    ListEntry* entryAt(HWND view, int row) const;
    // Deletes every row with its entry.
    void emptyList(HWND view);
    // What a view asks of a row as it draws it: its text (with the drag mark while it is
    // dragged), its length column, its icon.
    void fillRowDisplay(int list, NMLVDISPINFOA* info) const;
    int playlistCount() const { return playlistEntries.count(); }

    Screen* screen = nullptr;
    uint32_t entryHint = 0;  // the number of the "File：" hint shown last
    HWND explorerView = nullptr;
    HWND playlistView = nullptr;
    // The rows of the two views, which hold none themselves.
    ListRows explorerEntries;
    ListRows playlistEntries;
    HFONT listFont = nullptr;
    int32_t timeColumnWidth = 0;
    HIMAGELIST imageList = nullptr;
    FileInfoLibrary fileInfo;
    int32_t orderCount = 0;
    OrderRecord* order = nullptr;
    int32_t buildCount = 0;
    OrderRecord* buildOrder = nullptr;
    // 0 none, 1 explorer list, 2 playlist.
    int32_t playingList = 0;
    // Row of the playing song in that list, -1 none.
    int32_t playingIndex = -1;
    char playingDir[260] = {};
    // For a CD track its track name.
    char playingName[260] = {};
    // Where the playing track starts in its image; kWholeFile for a song of its own.
    uint64_t playingStart = kWholeFile;
    // The list a mouse button was last pressed in: 1, 2, or 0 none yet.
    int32_t focusList = 0;
    // The explorer list's folder as the system reports it after entering it, by its
    // short path where the code page cannot name it; empty until a folder has been
    // entered.
    char currentDir[260] = {};
    // currentDir as the title shows it: its long form in the closest text.
    char currentDirText[260] = {};
    int32_t scrollBarWidth = 0;
    HIMAGELIST dragImage = nullptr;
    int32_t dragRow = -1;
    // The other selected rows that a playlist drag takes with dragRow.
    std::vector<int> dragRows;
    int32_t dragStartX = 0;
    int32_t dragStartY = 0;
    // The program's arguments after its name, and the saved list beside the program
    // (empty when its path does not fit), as the constructor found them.
    int32_t argumentCount = 0;
    char** arguments = nullptr;
    char savedListPath[260] = {};
    // Where the song playing at exit is kept for the next start (empty when its path
    // does not fit).
    char resumePath[260] = {};
    bool resumePointKept = false;
    // The probe cache's file beside the program (empty when its path does not fit) and
    // the cache itself, read when a probe first asks for it, if made with this stamp.
    char probeCachePath[260] = {};
    uint64_t probeStamp = 0;
    formats::ProbeCache* probeCache = nullptr;
    // Told how a playlist's reading goes once it has taken readProgressDelayMs (a second),
    // then every fifth of a second, and once more with finished when it ends; null, told
    // nothing. The owner keeps the window painted meanwhile.
    void (*readProgress)(int rows, bool finished) = nullptr;
    uint32_t readProgressDelayMs = 1000;
    FindBox findBox;
    // The files waiting to be added, and the next one.
    struct QueuedFile {
        std::string path;
        // A cue sheet lies in its folder: it may be an image to add as its tracks.
        bool sheetBeside = false;
    };
    std::vector<QueuedFile> addQueue;
    size_t addNext = 0;
    int32_t addPlayRow = -1;

private:
    enum class ArgumentOutcome { Stopped, Skipped, Added, Replaced, Queued };
    // One file argument: a playable file becomes a row, a playlist file named last
    // replaces the list, a folder is queued. Stopped when it names nothing or its row
    // could not be made.
    ArgumentOutcome addArgumentFile(const char* argument, bool last);
    // Plays a song of a list row and, when it started, records it as playing and builds
    // the order; otherwise the playing state is reset. True when it plays.
    bool startSong(const ListEntry& song, FileInfoBlock* block, HWND notify, int list, int row);
    // Records the song that started as the playing one.
    void markPlaying(int list, int row, const char* dir, const char* name, int32_t type, const TrackRange& range);
    // A CD track or playable file of a row, as a double click plays it.
    bool playRow(int list, int row);
    // The row of the kept song: its own row when that still holds it, else the first
    // that does; -1 for none.
    int rowOfResumePoint(const formats::ResumePoint& point) const;
    // The first slot of the order that holds the playing row, or 0.
    int currentSlot() const;
    // Plays slot k of the order for list; the playing state was cleared by the caller.
    void startOrderSlot(int list, int k);
    // The slot the end of the playing song moves to, or -1 when playback ends there.
    int slotAtEnd() const;
    // k moved by step through the order, wrapping at both ends.
    void stepOrder(int step);
    // The playlist's songs and the playing song in it: both playingList 2 and a
    // playingIndex.
    bool playlistPlaying() const;
    // After the playlist changed: the order of a playing playlist is built anew.
    void refreshPlayOrder();
    // Reads the M3U file of an explorer entry into the playlist and plays its row 0.
    void playPlaylistFile(const ListEntry& entry);
    // A new last row of the playlist, which takes the entry.
    void appendPlaylistRow(ListEntry* entry);
    // A row for a file found at path, its folder the path before the last place where
    // a backslash is followed by one of its names on disk (in any case, as the file
    // system matches names), the name as the disk spells it. False, with no row made,
    // when there is none or no entry can be made: the caller stops there.
    // With a range, the row is that track of the image.
    bool addFoundFile(const char* path, const FoundItem& found, int32_t format, double seconds,
                      const TrackRange* range = nullptr);
    // The tracks of a dropped cue sheet (name as the path spells it), from the images
    // beside it.
    void addSheetTracks(const char* path, const char* name);
    // The tracks of a dropped image that a sheet cuts, as the explorer list shows them,
    // as rows; false, and no row, when no sheet cuts it.
    bool addImageTracks(const char* path, const FoundItem& found, int32_t format, double seconds);
    // The playable files under folder go to the end of the queue.
    void collectFolderFiles(const char* folder, int depth);
    // Adds queued files until the queue is done or budgetMs have passed.
    void addQueuedFiles(DWORD budgetMs);
    void showAddingProgress(HWND mainWnd);
    void finishAdding(HWND mainWnd);
    // A row of files just opened: selected alone, in view, and played.
    void openedRowPlays(int row);
    // The dragged rows moved as one block in their order, onto target as one row
    // moves there; they stay selected.
    void moveDraggedRows(int target);
    // The drag's marks go from the playlist's rows.
    void unmarkDragRows();
    // The playing row's bookkeeping for a row that left the playlist: the song plays
    // on, and only its mark goes with its row.
    void forgetPlaylistRow(int row);
    // "File：" and the name of the selected row of view in the top band for a second.
    void showHint(HWND view);
    void showEntryHint(HWND view, const ListEntry& entry, const char* note);
    // An entry that cannot be opened is not acted on: its hint says why. True then.
    bool hintUnopenable(HWND view, const ListEntry& entry);
};

extern ListPanel* listPanel;

// The list views' replacement procedures and the end of the one-second hint.
LRESULT CALLBACK explorerListProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK playListProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
void CALLBACK hintTimerProc(HWND view, UINT message, UINT_PTR id, DWORD time);
