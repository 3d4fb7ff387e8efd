// Going on at the next start with the song that was playing at exit, where it was: the
// point is kept beside the program at each exit while the setting is on. A start notes
// in the point that it is resuming the song and clears the note once the song plays, so
// a song that crashes the player is not tried again at the start after.
#include "lists/list_panel.h"

#include <cstring>
#include <vector>

#include "formats/resume_point.h"
#include "platform/file_reader.h"
#include "platform/replace_file.h"
#include "platform/text_util.h"
#include "settings/settings.h"

namespace {

constexpr size_t kPointLimit = 1024;

bool readPoint(const char* path, formats::ResumePoint& out) {
    std::unique_ptr<platform::FileReader> file = path[0] ? platform::FileReader::open(path, platform::kShareAll) : nullptr;
    if (!file) return false;
    std::vector<uint8_t> bytes;
    const formats::ByteView text = file->readInto(0, kPointLimit, bytes);
    return parseResumePoint(text, out);
}

bool writePoint(const char* path, const formats::ResumePoint& point) {
    const std::string text = formats::formatResumePoint(point);
    return path[0] && replaceFileContents(path, text.data(), text.size());
}

bool holdsSong(const ListEntry& entry, const formats::ResumePoint& point) {
    char path[MAX_PATH];
    const uint64_t start = entry.type == ListEntry::ImageTrack ? entry.range().startFrame : kWholeFile;
    return entry.inGroup(ListEntry::PlayableGroup) && start == point.trackStart &&
           joinPath(path, sizeof path, entry.dir(), entry.name()) && point.path == path;
}

}  // namespace

void ListPanel::saveResumePoint() {
    // The exit's steps can run again once the song has stopped (destroying the owner
    // window destroys the main window once more): the point is the first exit's.
    if (!settings || settings->RS != 1 || resumePointKept) return;
    resumePointKept = true;
    formats::ResumePoint point;
    const bool loaded = player && (player->nowPlaying.state == 1 || player->isPaused());
    char path[MAX_PATH];
    if (loaded && (playingList == ExplorerList || playingList == PlayList) && playingIndex >= 0 &&
        joinPath(path, sizeof path, playingDir, playingName)) {
        point.list = playingList;
        point.row = playingIndex;
        point.trackStart = playingStart;
        const int32_t ms = player->positionMs();
        point.positionMs = ms > 0 ? ms : 0;
        point.path = path;
    }
    writePoint(resumePath, point);
}

int ListPanel::rowOfResumePoint(const formats::ResumePoint& point) const {
    HWND view = viewOf(point.list);
    const ListEntry* saved = entryAt(view, point.row);
    if (saved && holdsSong(*saved, point)) return point.row;
    // Rows before it may have gone while the list was read.
    for (int row = 0; const ListEntry* entry = entryAt(view, row); ++row) {
        if (holdsSong(*entry, point)) return row;
    }
    return -1;
}

bool ListPanel::resumeSavedSong() {
    formats::ResumePoint point;
    if (!settings || settings->RS != 1 || !readPoint(resumePath, point) || point.list == 0) return false;
    if (point.startNoted) {
        // The last start never got the song playing.
        writePoint(resumePath, formats::ResumePoint());
        return false;
    }
    const int row = rowOfResumePoint(point);
    // Without the note on disk a crash would be tried again at every start.
    point.startNoted = true;
    if (row < 0 || !writePoint(resumePath, point)) return false;
    const bool started = playRow(point.list, row);
    if (started) {
        player->seekTo(point.positionMs / 1000.0);
        if (settings->RP == 1) player->pause();
    }
    point.startNoted = false;
    writePoint(resumePath, point);
    return started;
}
