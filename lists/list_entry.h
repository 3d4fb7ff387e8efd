// The record every row of both list views points to through its item data, and the
// image indexes of the shared image list.
#pragma once

#include <cstdint>

#include "player/track_range.h"

struct ListEntry {
    // Each type carries exactly one group bit.
    enum Group : int32_t {
        DriveGroup = 0x10,
        FolderGroup = 0x20,
        PlayableGroup = 0x40,
        PlaylistGroup = 0x80,
    };
    enum Type : int32_t {
        DriveFixed = 16,
        DriveListFromFixed = 17,
        DriveRemovable = 18,
        DriveListFromRemovable = 19,
        DriveCd = 20,
        DriveListFromCd = 21,
        Desktop = 22,
        Folder = 32,
        ParentFolder = 33,
        AudioFile = 64,
        // A track of an image, cut by a cue sheet: dir and name are the image's.
        ImageTrack = 65,
        CdTrack = 69,
        PlaylistFile = 128,
    };

    int32_t type;
    // Channel-type code of a playable file, 0 otherwise.
    int32_t format;
    // 1 when seconds was filled as the entry was made.
    uint8_t lengthKnown;
    uint32_t seconds;
    int32_t cdDrive;
    // Counted from 0.
    int32_t cdTrack;
    // Without a trailing backslash, except a drive root.
    char dir[260];
    // Empty for drives and the desktop. The name that opens the entry: a short name
    // where the code page cannot hold the long one.
    char name[260];
    // The name as a user reads it (the system's closest text); empty where it is name.
    char displayName[260];
    // 1 when the name has characters the code page lacks and no short name stands in:
    // the entry is shown, never opened.
    uint8_t unopenable;
    // An ImageTrack's place in its image and the sheet's texts.
    TrackRange range;

    bool inGroup(Group group) const { return (type & group) != 0; }
    const char* shownName() const { return displayName[0] ? displayName : name; }
};

// Image list indexes, in the order the icons are added.
enum ListImage : int {
    ImageFolder = 0,
    ImagePlayable = 1,
    ImageParentFolder = 2,
    ImageFixedDrive = 3,
    ImageRemovableDrive = 4,
    ImageCdDrive = 5,
    ImagePlaylistFile = 6,
    ImageDesktop = 7,
};
