// seeds: seed_*.cue
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/cue_sheet.h"

using namespace formats;

namespace {

// What the lists rely on: every track names a file of the sheet, and a file's tracks
// follow each other without overlapping.
void check(const CueSheet& sheet) {
    for (size_t i = 0; i < sheet.tracks.size(); ++i) {
        const CueTrack& track = sheet.tracks[i];
        if (track.file >= sheet.files.size() || track.start >= track.end) abort();
        if (i > 0 && sheet.tracks[i - 1].file == track.file && sheet.tracks[i - 1].end != track.start) abort();
    }
}

}  // namespace

// The same bytes as a sheet's text and as FLAC's binary block.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CueSheet sheet;
    if (readCueSheet(ByteView(data, size), sheet)) check(sheet);
    if (readFlacCueSheet(ByteView(data, size), 44100, sheet)) check(sheet);
    return 0;
}
