// RIFF-MP3: an MPEG audio stream in the data chunk of a RIFF file of form RMP3, usually
// with a LIST INFO chunk beside it.
#pragma once

#include "formats/iff_chunks.h"

namespace formats {

struct RiffMp3 {
    FileSpan audio;     // the data chunk: the MPEG stream, clamped to the file
    FileSpan infoList;  // body of LIST "INFO" after its form type
    FileSpan id3Chunk;  // "id3 " or "ID3 "
};

bool probeRiffMp3(ByteView head);
// False when the file is not RIFF RMP3 or has no data chunk.
bool readRiffMp3(ByteSource& file, RiffMp3& out);

}  // namespace formats
