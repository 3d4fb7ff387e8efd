// The loudness values a file carries, in the tags its kind keeps them in: ID3v2 (MP3,
// and the ID3 chunk of WAVE and AIFF) and APE (MP3, WavPack), Vorbis comments (FLAC,
// Ogg Vorbis, Ogg FLAC, Opus), MP4's freeform items. The file is told by its content.
#pragma once

#include "formats/byte_source.h"
#include "formats/loudness_tags.h"

namespace formats {

// Nothing is found in a file of no kind that carries these tags, or in one without them.
Loudness readFileLoudness(ByteSource& file);

}  // namespace formats
