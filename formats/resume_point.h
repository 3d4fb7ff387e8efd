// Where the player stopped at its last exit, kept in a small file of its own beside the
// program so that the next start can go on from there: the list and row of the song,
// the start of its track in an image, the position, the song's path, and a note that a
// start is resuming it (a start that never clears the note crashed on the song).
//
// The text: "#QPRESUME", then list, row, track start, position in milliseconds and the
// note as decimal numbers separated by commas, then the path, each line ending in CR LF.
// Any other text is no point at all.
#pragma once

#include <cstdint>
#include <string>

#include "formats/byte_view.h"

namespace formats {

constexpr size_t resumePathLimit = 259;

struct ResumePoint {
    int32_t list = 0;  // 1 the explorer list, 2 the playlist, 0 nothing to resume
    int32_t row = -1;
    uint64_t trackStart = UINT64_MAX;  // in CD frames; UINT64_MAX for a song of its own
    int32_t positionMs = 0;
    bool startNoted = false;
    std::string path;  // code page 932, at most resumePathLimit bytes
};

std::string formatResumePoint(const ResumePoint& point);
// False, with out left as none, for anything but such a text.
bool parseResumePoint(ByteView text, ResumePoint& out);

}  // namespace formats
