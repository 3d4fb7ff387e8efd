/*
 * Turns cue sheets into list entries, one per track. ImageSheets first collects the sheets of a
 * folder and the names of its large files. Its tracksOf then looks for a collected sheet that
 * names the image, or failing that reads one from inside the image's file, and makeTracks copies
 * the image's entry for each track. makeImageTrack gives each copy its range, length and shown
 * name. tracksOfImage goes through the same steps for a single image, so whatever is collected
 * must be added before tracksOf is asked.
 */
#include "lists/image_tracks.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "formats/ape_tag.h"
#include "formats/cp932.h"
#include "formats/flac_meta.h"
#include "platform/system_names.h"
#include "platform/text_util.h"
#include "player/format_table.h"
#include "platform/file_reader.h"

namespace {

// A sheet's text in the program's code page: UTF-8 by the system's closest text.
void toProgramText(const formats::CueSheet& sheet, const std::string& text, char* out, size_t capacity) {
    if (sheet.encoding == formats::CueTextEncoding::Cp932) {
        formats::cp932CopyCut(out, capacity, text.data(), text.size());
        return;
    }
    closestTextOfUtf8(text.data(), text.size(), out, capacity);
}

// Its name after the last folder separator, either kind: sheets are written on many systems.
const char* baseName(const char* path) {
    const size_t length = std::strlen(path);
    // In code page 932 the byte of a backslash can also be the second half of a character, so a
    // plain byte search could cut a name inside one.
    const ptrdiff_t back = formats::cp932FindLast(path, length, '\\');
    const ptrdiff_t forward = formats::cp932FindLast(path, length, '/');
    const ptrdiff_t last = back > forward ? back : forward;
    return path + (last + 1);
}

size_t stemLength(const char* name) {
    const size_t length = std::strlen(name);
    const ptrdiff_t dot = formats::cp932FindLast(name, length, '.');
    // A dot at the very start is no extension: "album.flac" gives 5, ".wav" its full 4.
    return dot > 0 ? size_t(dot) : length;
}

uint64_t framesOf(double seconds) {
    // The bounds keep the conversion to an integer defined, and a NaN fails them too. The 0 they
    // give is what the callers take for an unknown length.
    return seconds > 0 && seconds < 1e12 ? uint64_t(seconds * formats::cueFramesPerSecond) : 0;
}

uint32_t framesToSeconds(uint64_t frames) {
    const uint64_t seconds = frames / formats::cueFramesPerSecond;
    // Part seconds are dropped: at 75 frames a second, 224 frames are 2 seconds. A length too
    // large for the entry's field is held at its maximum instead of wrapping.
    return seconds > UINT32_MAX ? UINT32_MAX : uint32_t(seconds);
}

}  // namespace

uint64_t embeddedSheetMinimumBytes = 64ull << 20;

bool isCueSheetName(const char* name) {
    char extension[8];
    return fileExtension(name, extension) && lstrcmpiA(extension, "cue") == 0;
}

bool readCueSheetFile(const char* path, formats::CueSheet& out) {
    std::unique_ptr<platform::FileReader> file = platform::FileReader::open(path, platform::kShareAll);
    if (!file) return false;
    const uint64_t size = file->size();
    // Checked before the buffer is made, so a huge file that merely bears the name costs no
    // memory.
    if (size == 0 || size > formats::cueSheetMaxBytes) return false;
    std::string text(size_t(size), '\0');
    // The read fills the buffer first; the resize then drops the tail that a short read left as
    // zeros.
    text.resize(file->read(0, text.data(), text.size()));
    return formats::readCueSheet(formats::ByteView(text.data(), text.size()), out);
}

// file must be an index into sheet.files; it is not checked here.
void sheetFileName(const formats::CueSheet& sheet, size_t file, char (&out)[260]) {
    char named[MAX_PATH];
    toProgramText(sheet, sheet.files[file], named, sizeof named);
    copyText(out, baseName(named));
}

TrackRange trackRangeOf(const formats::CueSheet& sheet, const formats::CueTrack& track) {
    TrackRange range = {};
    range.startFrame = track.start;
    range.endFrame = track.end;
    range.number = track.number;
    toProgramText(sheet, track.title, range.title, sizeof range.title);
    // A track without a title gets one from its number: 7 becomes "Track07".
    if (!range.title[0]) std::snprintf(range.title, sizeof range.title, "Track%02u", unsigned(track.number));
    toProgramText(sheet, track.performer.empty() ? sheet.performer : track.performer, range.performer,
                  sizeof range.performer);
    return range;
}

void ImageSheets::addListedFile(const char* name, uint64_t bytes) {
    // The name must be spelled as the entry's name(), by which tracksOf looks it up. A file of
    // exactly the minimum counts as large.
    if (bytes >= embeddedSheetMinimumBytes) large_.insert(name);
}

void ImageSheets::addSheetFile(const char* path) {
    formats::CueSheet sheet;
    // The order of adding matters: within one pass of find, the sheet added first wins.
    if (readCueSheetFile(path, sheet)) sheets_.push_back(std::move(sheet));
}

bool ImageSheets::readEmbeddedSheet(const ListEntry& image, formats::CueSheet& out) {
    char extension[8];
    // The type is judged by the shown name, while the file is opened by name(), which may be a
    // short name with its extension cut.
    if (!fileExtension(image.shownName(), extension)) return false;
    const bool flac = lstrcmpiA(extension, "flac") == 0 || lstrcmpiA(extension, "fla") == 0;
    const bool wavpack = lstrcmpiA(extension, "wv") == 0;
    char path[MAX_PATH];
    if ((!flac && !wavpack) || !joinPath(path, sizeof path, image.dir(), image.name())) return false;
    std::unique_ptr<platform::FileReader> file = platform::FileReader::open(path, platform::kShareAll);
    if (!file) return false;
    std::string text;
    if (flac) {
        formats::FlacInfo info;
        if (!formats::readFlac(*file, info, true)) return false;
        // The comment goes before the block. The block is read just when there is no such comment:
        // one that is there but does not parse ends the search. The block counts in samples, hence
        // the sample rate.
        if (!info.hasComments || !formats::findVorbisComment(info.comments, "CUESHEET", text)) {
            return !info.cueSheet.empty() &&
                   formats::readFlacCueSheet(formats::ByteView(info.cueSheet.data(), info.cueSheet.size()),
                                             info.streamInfo.sampleRate, out);
        }
    } else {
        // The tag ends the file, or stands before an ID3v1 tag.
        formats::ApeTag tag;
        const uint64_t size = file->size();
        // An ID3v1 tag is 128 bytes long. The size test keeps the unsigned subtraction from
        // wrapping in a shorter file.
        if (!formats::readApeTag(*file, size, tag) && !(size >= 128 && formats::readApeTag(*file, size - 128, tag)))
            return false;
        const formats::ApeItem* item = tag.find("Cuesheet");
        if (!item || !item->isText()) return false;
        text = item->value;
    }
    // Whatever its FILE line says, an embedded sheet cuts its own file: its first.
    if (!formats::readCueSheet(formats::ByteView(text.data(), text.size()), out)) return false;
    std::vector<formats::CueTrack> own;
    for (const formats::CueTrack& track : out.tracks)
        if (track.file == 0) own.push_back(track);
    out.tracks = std::move(own);
    // A sheet with no track in its first file counts as none, even though out has been filled by
    // now.
    return !out.tracks.empty();
}

ImageSheets::Match ImageSheets::find(const ListEntry& image) const {
    // The name itself first; then the same name with another extension, as a sheet
    // written for the WAVE rip names an image that was compressed since.
    const char* shown = image.shownName();
    // Pass 0 goes through all the sheets before pass 1 starts, so a full match in a later sheet
    // beats a match without extension in an earlier one. For the image "album.flac", a sheet
    // naming "album.wav" fails pass 0 and matches in pass 1 as "album".
    for (int pass = 0; pass < 2; ++pass) {
        for (const formats::CueSheet& sheet : sheets_) {
            for (size_t i = 0; i < sheet.files.size(); ++i) {
                char name[MAX_PATH];
                sheetFileName(sheet, i, name);
                const bool same = pass == 0 ? sameFileName(name, std::strlen(name), shown, std::strlen(shown)) ||
                                                  sameFileName(name, std::strlen(name), image.name(), std::strlen(image.name()))
                                            : sameFileName(name, stemLength(name), shown, stemLength(shown));
                // Points into sheets_, so the match holds until another sheet is added.
                if (same) return {&sheet, i};
            }
        }
    }
    return {};
}

std::vector<ListEntry*> ImageSheets::makeTracks(const ListEntry& image, const formats::CueSheet& sheet, size_t file,
                                               double imageSeconds) {
    // 0 stands for an unknown length, and then no track is dropped for starting too late.
    const uint64_t imageFrames = framesOf(imageSeconds);
    std::vector<ListEntry*> tracks;
    for (const formats::CueTrack& track : sheet.tracks) {
        if (track.file != file) continue;
        // A sheet that runs past its image: the tracks the image holds.
        if (imageFrames && track.start >= imageFrames) break;
        // The copy shares the image's texts. When memory runs out, the tracks made so far are
        // still returned.
        ListEntry* entry = new (std::nothrow) ListEntry(image);
        if (!entry) break;
        makeImageTrack(*entry, trackRangeOf(sheet, track), imageSeconds);
        tracks.push_back(entry);
    }
    return tracks;
}

std::vector<ListEntry*> tracksOfImage(const ListEntry& image, uint64_t bytes, double imageSeconds) {
    ImageSheets sheets;
    char pattern[MAX_PATH];
    wchar_t widePattern[MAX_PATH];
    WIN32_FIND_DATAW found;
    // A path too long for the buffers skips the search alone; the image's own sheet is still tried
    // below.
    HANDLE search = joinPath(pattern, sizeof pattern, image.dir(), "*.cue") && toWide(pattern, widePattern, MAX_PATH)
                        ? FindFirstFileW(widePattern, &found)
                        : INVALID_HANDLE_VALUE;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            ItemNames names;
            namesOf(found, names);
            char path[MAX_PATH];
            // The pattern also matches longer extensions that begin so.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && names.openable && isCueSheetName(names.shown) &&
                joinPath(path, sizeof path, image.dir(), names.name))
                sheets.addSheetFile(path);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    sheets.addListedFile(image.name(), bytes);
    // The entries hold copies of the sheet's texts, so they outlive sheets.
    return sheets.tracksOf(image, [imageSeconds] { return imageSeconds; });
}

void makeImageTrack(ListEntry& entry, const TrackRange& range, double imageSeconds) {
    const uint64_t imageFrames = framesOf(imageSeconds);
    entry.type = ListEntry::ImageTrack;
    entry.setRange(range);
    // The range stays as the sheet says: the library holds it to the stream's exact end.
    const uint64_t end = range.endFrame;
    // An open end, or one past the known length, becomes the image's end. In an image of 15000
    // frames, an end of 20000 becomes 15000.
    const uint64_t last = end == formats::cueOpenEnd || (imageFrames && end > imageFrames) ? imageFrames : end;
    entry.lengthKnown = 1;
    // From frame 4500 to 15000 is 10500 frames, 140 seconds at 75 a second. An open end in an
    // image of unknown length makes last 0; the comparison then gives 0 seconds where the unsigned
    // subtraction would wrap.
    entry.seconds = last > range.startFrame ? framesToSeconds(last - range.startFrame) : 0;
    char shown[ListEntry::kTextCapacity];
    std::snprintf(shown, sizeof shown, "%02u %s", unsigned(range.number), range.title);
    entry.setDisplayName(shown);
}

void imageTrackRowText(const ListEntry& track, char (&out)[300]) {
    // Minutes are not carried into hours: 185 seconds read "3:05" and 3700 read "61:40".
    std::snprintf(out, sizeof out, "%s (%u:%02u)", track.shownName(), unsigned(track.seconds / 60),
                  unsigned(track.seconds % 60));
}
