// What plays next: next and previous through the play order, the end of a song by the
// playing list's play mode, and the forwarding of the main window's controls to the
// Player.
#include "lists/list_panel.h"
#include "platform/text_util.h"
#include "settings/settings.h"

namespace {

constexpr int8_t kStepBits = 1 | 2 | 4;
constexpr int8_t kOneSongBit = 2;

void playerStopped(void* owner) { static_cast<ListPanel*>(owner)->clearPlayingState(); }

void trackEnded(void* owner) { static_cast<ListPanel*>(owner)->advanceAtEnd(); }

void trackNearEnd(void* owner) { static_cast<ListPanel*>(owner)->queueSongAtEnd(); }

bool viewShuffled(void* owner, HWND view) { return static_cast<ListPanel*>(owner)->playsShuffled(view); }

}  // namespace

PlayerEvents ListPanel::playerEvents() { return {this, playerStopped, trackEnded, trackNearEnd, viewShuffled, {}}; }

void ListPanel::clearPlayingState() {
    playingList = NoList;
    playingIndex = -1;
    playingDir[0] = '\0';
    playingName[0] = '\0';
    playingStart = kWholeFile;
}

void ListPanel::markPlaying(int list, int row, const char* dir, const char* name, int32_t type,
                            const TrackRange& range) {
    playingList = list;
    playingIndex = row;
    copyText(playingDir, dir);
    copyText(playingName, name);
    playingStart = type == ListEntry::ImageTrack ? range.startFrame : kWholeFile;
}

bool ListPanel::playRow(int list, int row) {
    HWND view = viewOf(list);
    const ListEntry* entry = entryAt(view, row);
    if (!entry) return false;
    // The entry goes with the rows when a list is emptied; work on a copy.
    const ListEntry e = *entry;
    if (e.type == ListEntry::CdTrack) {
        FileInfoBlock block = {};
        block.fileFormat = kFileFormatCdTrack;
        block.cdDrive = e.cdDrive;
        block.cdTrack = e.cdTrack;
        block.length = e.seconds;
        return startSong(e, &block, view, list, row);
    }
    if (!e.inGroup(ListEntry::PlayableGroup)) return false;
    FileInfoBlock block;
    char path[MAX_PATH];
    if (joinPath(path, sizeof path, e.dir(), e.name()) && fillFileInfo(path, &block)) {
        return startSong(e, &block, view, list, row);
    }
    resetPlaying();
    return false;
}

void ListPanel::playSelectedEntry() {
    const int list = focusList == PlayList ? PlayList : ExplorerList;
    HWND view = viewOf(list);
    const int row = ListView_GetNextItem(view, -1, LVNI_SELECTED);
    const ListEntry* entry = entryAt(view, row);
    if (!entry || !(entry->inGroup(ListEntry::PlayableGroup) || entry->inGroup(ListEntry::PlaylistGroup))) return;
    if (hintUnopenable(view, *entry)) return;
    setBusy(true);
    if (entry->inGroup(ListEntry::PlayableGroup)) {
        playRow(list, row);
    } else if (list == ExplorerList) {
        playPlaylistFile(*entry);
    }
    setBusy(false);
}

void ListPanel::stopPlaying() {
    if (player) player->stop();
}

void ListPanel::pausePlaying() {
    if (player) player->pause();
}

void ListPanel::resumePlaying() {
    if (!player) return;
    if ((playingList == ExplorerList || playingList == PlayList) && playingIndex != -1) {
        // The name the song was started with is the one its status texts show.
        player->resume(nullptr, viewOf(playingList));
    } else if (player->isPaused()) {
        // Its row was removed or the list cleared while it was paused: Resume is on
        // show, so it must resume; the Player knows the song's name and window.
        player->resume(nullptr, nullptr);
    }
}

void ListPanel::changeVolume(int position) {
    if (player) player->setVolume(position);
}

void ListPanel::seekPlaying(HWND repaintWindow, HWND seekBar, int code) {
    if (!player) return;
    player->seek(repaintWindow, playingIndex != -1 ? viewOf(playingList) : nullptr, seekBar, code);
}

int ListPanel::currentSlot() const {
    for (int k = 0; k < orderCount; ++k) {
        if (order[k].index == playingIndex) return k;
    }
    return 0;
}

void ListPanel::startOrderSlot(int list, int k) {
    // A copy: the order may be built anew while the song starts.
    const OrderRecord slot = order[k];
    const ListEntry& s = slot.song;
    FileInfoBlock block = {};
    if (s.type == ListEntry::CdTrack) {
        block.fileFormat = kFileFormatCdTrack;
        block.cdDrive = s.cdDrive;
        block.cdTrack = s.cdTrack;
    } else {
        char path[MAX_PATH];
        // A song that cannot be reached ends playback, as one that does not start.
        if (!joinPath(path, sizeof path, s.dir(), s.name()) || !fillFileInfo(path, &block)) {
            if (player) player->stop();
            resetPlaying();
            return;
        }
    }
    const TrackRange* range = s.type == ListEntry::ImageTrack ? &s.range() : nullptr;
    if (player && player->play(s.shownName(), &block, viewOf(list), range) == 0) {
        markPlaying(list, slot.index, s.dir(), s.name(), s.type, s.range());
    }
}

void ListPanel::stepOrder(int step) {
    if ((playingList != ExplorerList && playingList != PlayList) || playingIndex == -1 || !order || orderCount <= 0) {
        resetPlaying();
        return;
    }
    setBusy(true);
    const int k = (currentSlot() + step + orderCount) % orderCount;
    const int list = playingList;
    clearPlayingState();
    startOrderSlot(list, k);
    setBusy(false);
}

void ListPanel::playNext() { stepOrder(1); }

void ListPanel::playPrevious() { stepOrder(-1); }

int ListPanel::slotAtEnd() const {
    int8_t mode;
    if (playingList == PlayList && playingIndex != -1) {
        mode = settings->PP;
    } else if (playingList == ExplorerList && playingIndex != -1) {
        mode = settings->MP;
    } else {
        return -1;
    }
    // In mode 0 playback ends after every song.
    if (!(mode & kStepBits) || !order || orderCount <= 0) return -1;
    return (currentSlot() + (mode & kOneSongBit ? 0 : 1)) % orderCount;
}

void ListPanel::advanceAtEnd() {
    if (player) player->releaseFinished();
    const int k = slotAtEnd();
    if (k < 0) {
        resetPlaying();
        return;
    }
    setBusy(true);
    const int list = playingList;
    clearPlayingState();
    startOrderSlot(list, k);
    setBusy(false);
}

void ListPanel::queueSongAtEnd() {
    if (!player) return;
    const int k = settings->GP ? slotAtEnd() : -1;
    char path[MAX_PATH];
    const ListEntry* song = k >= 0 ? &order[k].song : nullptr;
    if (!song || song->type == ListEntry::CdTrack || !joinPath(path, sizeof path, song->dir(), song->name())) {
        player->cancelQueued();
        return;
    }
    const TrackRange* range = song->type == ListEntry::ImageTrack ? &song->range() : nullptr;
    if (player->isQueued(path, range)) return;
    FileInfoBlock block = {};
    if (fillFileInfo(path, &block)) {
        player->queueNext(block, range);
    } else {
        player->cancelQueued();
    }
}
