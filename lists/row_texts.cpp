#include "lists/row_texts.h"

#include <cstdio>

#include "lists/image_tracks.h"
#include "lists/list_panel.h"
#include "lists/playlist_rows.h"
#include "platform/text_util.h"

namespace {

constexpr char kToDriveList[] = " [ドライブ一覧へ]";
constexpr char kDesktop[] = "デスクトップ";

void explorerText(const ListEntry& entry, char (&out)[300]) {
    switch (entry.type) {
    case ListEntry::ParentFolder: std::snprintf(out, sizeof out, "\\%s", entry.shownName()); return;
    case ListEntry::DriveListFromFixed:
    case ListEntry::DriveListFromRemovable:
    case ListEntry::DriveListFromCd: std::snprintf(out, sizeof out, "%s%s", entry.dir(), kToDriveList); return;
    case ListEntry::Desktop: copyText(out, kDesktop); return;
    case ListEntry::DriveFixed:
    case ListEntry::DriveRemovable:
    case ListEntry::DriveCd: copyText(out, entry.dir()); return;
    case ListEntry::ImageTrack: imageTrackRowText(entry, out); return;
    default: copyText(out, entry.shownName()); return;
    }
}

// A file's name without its extension; a track's title and a CD track's name are no
// file names, and keep their dots.
void playlistText(const ListEntry& entry, char (&out)[300]) {
    if (entry.type == ListEntry::ImageTrack || entry.type == ListEntry::CdTrack) {
        copyText(out, entry.shownName());
        return;
    }
    char text[260];
    displayTextOf(text, entry.shownName());
    copyText(out, text);
}

}  // namespace

void rowText(int list, const ListEntry& entry, char (&out)[300]) {
    if (list == ListPanel::PlayList) {
        playlistText(entry, out);
    } else {
        explorerText(entry, out);
    }
}

int rowImage(const ListEntry& entry) {
    switch (entry.type) {
    case ListEntry::ParentFolder: return ImageParentFolder;
    case ListEntry::Folder: return ImageFolder;
    case ListEntry::PlaylistFile: return ImagePlaylistFile;
    case ListEntry::Desktop: return ImageDesktop;
    case ListEntry::DriveFixed:
    case ListEntry::DriveListFromFixed: return ImageFixedDrive;
    case ListEntry::DriveRemovable:
    case ListEntry::DriveListFromRemovable: return ImageRemovableDrive;
    case ListEntry::DriveCd:
    case ListEntry::DriveListFromCd: return ImageCdDrive;
    default: return ImagePlayable;
    }
}
