// The tags of an MP4 file in the iTunes layout (moov/udta/meta/ilst): title, artist,
// album and track number, and the gapless-playback note some encoders leave there
// (iTunSMPB: the samples of encoder delay, of padding, and of audio), and the loudness
// values of the replaygain_* freeform items.
#pragma once

#include <cstdint>
#include <string>

#include "formats/byte_view.h"
#include "formats/loudness_tags.h"

namespace formats {

struct Mp4Gapless {
    bool present = false;
    uint64_t priming = 0;
    uint64_t padding = 0;
    uint64_t samples = 0;
};

struct Mp4Tags {
    std::string title, artist, album;  // UTF-8 as stored
    uint32_t track = 0;                // 0 when none
    uint32_t trackTotal = 0;
    Mp4Gapless gapless;
    Loudness loudness;
    bool any() const { return !title.empty() || !artist.empty() || !album.empty() || track != 0; }
};

// Reads the tags of a moov box's body; fields it does not find stay empty.
void readMp4Tags(ByteView moov, Mp4Tags& out);
// The text of an iTunSMPB value: hexadecimal fields, the second to fourth of which count
// the delay, the padding and the audio.
bool parseMp4Gapless(ByteView text, Mp4Gapless& out);

}  // namespace formats
