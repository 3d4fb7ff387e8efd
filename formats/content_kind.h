// What kind of file a file is, told from its first bytes (never its name): the one place
// where the audio library, the file-information library and the tag library tell formats
// apart before each reads the kind it knows.
#pragma once

#include <cstdint>

#include "formats/byte_source.h"

namespace formats {

enum class ContentKind : uint8_t {
    unmarked,  // no signature: MPEG audio, if anything (only its reader can tell)
    wave,      // RIFF WAVE
    riffMp3,   // RIFF RMP3
    riff,      // a RIFF form none of the readers knows
    midi,      // a Standard MIDI File, bare or in RIFF RMID
    aiff,      // FORM AIFF or AIFC
    flac,      // "fLaC", at the start or behind an ID3v2 tag
    module,    // a tracker module (MOD, S3M, XM, IT, MTM, MO3)
    ogg,       // an Ogg page (Vorbis, if anything: its reader tells)
    opus,      // an Ogg stream whose first packet is an Opus header
    oggFlac,   // an Ogg stream whose first packet is FLAC's mapping header
    mp4,       // an MP4 file (a file-type box first)
    wavpack,   // a WavPack block, at the start or behind an ID3v2 tag
};

// The module check comes before Ogg and unmarked data: a module may hold MP3 or Vorbis
// samples, which those readers would take for the whole file.
ContentKind sniffContent(ByteSource& file);

}  // namespace formats
