// The record every row of both list views points to through its item data, and the
// image indexes of the shared image list. Small, since a list may hold 100,000 songs:
// the folder text is shared by every entry of the folder, the names take their own
// length, and only an image's track carries a range.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "formats/shared_text.h"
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
    // The texts are cut, on a character boundary, to what a path buffer of this many
    // bytes holds with its NUL.
    static constexpr size_t kTextCapacity = 260;

    int32_t type = 0;
    // Channel-type code of a playable file, 0 otherwise.
    int32_t format = 0;
    // 1 when seconds was filled as the entry was made.
    uint8_t lengthKnown = 0;
    // 1 when the name has characters the code page lacks and no short name stands in:
    // the entry is shown, never opened.
    uint8_t unopenable = 0;
    uint32_t seconds = 0;
    int32_t cdDrive = 0;
    // Counted from 0.
    int32_t cdTrack = 0;

    bool inGroup(Group group) const { return (type & group) != 0; }
    // Without a trailing backslash, except a drive root.
    const char* dir() const { return dir_.c_str(); }
    // Empty for drives and the desktop. The name that opens the entry: a short name
    // where the code page cannot hold the long one.
    const char* name() const { return name_.c_str(); }
    // The name as a user reads it (the system's closest text); empty where it is name.
    const char* displayName() const { return displayName_.c_str(); }
    const char* shownName() const { return displayName_.empty() ? name() : displayName(); }
    // An ImageTrack's place in its image and the sheet's texts; all zero for any other.
    const TrackRange& range() const;

    void setDir(std::string_view dir);
    void setName(std::string_view name);
    // A shown name equal to the name is kept as none.
    void setDisplayName(std::string_view shown);
    void setRange(const TrackRange& range);

private:
    formats::SharedText dir_;
    formats::SharedText name_;
    formats::SharedText displayName_;
    // Shared by the copies of the entry (the playlist's, the play order's).
    std::shared_ptr<const TrackRange> range_;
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
