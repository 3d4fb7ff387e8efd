// The tracks that cue sheets cut from a folder's images: the sheets beside them, each
// read from its file and matched to the images it names, and the sheets embedded in
// FLAC and WavPack files; an entry per track with the sheet's title and the track's own
// length.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "formats/cue_sheet.h"
#include "lists/list_entry.h"

// Whether a file's name ends in ".cue", in any case.
bool isCueSheetName(const char* name);
// The sheet in a file; false when it holds none.
bool readCueSheetFile(const char* path, formats::CueSheet& out);
// The name a sheet's FILE line gives, without its folders, in the program's code page.
void sheetFileName(const formats::CueSheet& sheet, size_t file, char (&out)[260]);
// A sheet's track as the lists hold it, its texts in the program's code page.
TrackRange trackRangeOf(const formats::CueSheet& sheet, const formats::CueTrack& track);

// Files smaller than this are not opened for a sheet inside: opening each file of a
// folder costs the listing a millisecond a file (under Wine), and a smaller file holds a
// song rather than an album (64 MiB is ten minutes of CD audio in FLAC). Tests lower it.
extern uint64_t embeddedSheetMinimumBytes;

class ImageSheets {
public:
    // Reads the sheet at path; a file that holds none is passed over.
    void addSheetFile(const char* path);
    // A listed file of this many bytes, which may hold a sheet.
    void addListedFile(const char* name, uint64_t bytes);
    // The entries of the image's tracks in sheet order, or none when no sheet cuts it; a
    // sheet beside it comes before its own. imageSeconds is the image's length, asked for
    // only when a sheet cuts it: tracks past its end go and the last one ends with it.
    // The caller owns the entries.
    template <class LengthOf>
    std::vector<ListEntry*> tracksOf(const ListEntry& image, LengthOf imageSeconds) const {
        const Match match = find(image);
        if (match.sheet) return makeTracks(image, *match.sheet, match.file, imageSeconds());
        formats::CueSheet embedded;
        if (large_.count(image.name()) && readEmbeddedSheet(image, embedded)) return makeTracks(image, embedded, 0, imageSeconds());
        return {};
    }

private:
    struct Match {
        const formats::CueSheet* sheet = nullptr;
        size_t file = 0;
    };
    Match find(const ListEntry& image) const;
    // A FLAC file's CUESHEET comment or block, a WavPack file's APE "Cuesheet" item.
    static bool readEmbeddedSheet(const ListEntry& image, formats::CueSheet& out);
    static std::vector<ListEntry*> makeTracks(const ListEntry& image, const formats::CueSheet& sheet, size_t file,
                                              double imageSeconds);
    std::vector<formats::CueSheet> sheets_;
    std::unordered_set<std::string> large_;  // the names of files that may hold a sheet
};

// The tracks of an image as the explorer list shows them in its folder: cut by a sheet
// beside it, or by its own. None when no sheet cuts it. The caller owns the entries.
std::vector<ListEntry*> tracksOfImage(const ListEntry& image, uint64_t bytes, double imageSeconds);

// Makes entry (a copy of its image's) the image's track over range, whose texts are
// filled: its own length (an end past the image's known length, not 0, ends with it) and
// the name the status texts and the playlist show.
void makeImageTrack(ListEntry& entry, const TrackRange& range, double imageSeconds);

// The row text of an image's track: its number, its title and its length.
void imageTrackRowText(const ListEntry& track, char (&out)[300]);
