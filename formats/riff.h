// The chunks of a RIFF file that the WAVE and RIFF-MP3 readers and the tag library use.
#pragma once

#include "formats/iff_chunks.h"

namespace formats {

struct RiffLayout {
    ContainerHeader header;     // formType "WAVE" or "RMP3"
    bool hasFmt = false;
    bool hasData = false;
    FileSpan fmt;
    FileSpan data;              // clamped to the file
    FileSpan fact;
    FileSpan infoList;          // body of LIST "INFO" after its form type
    FileSpan id3Chunk;          // "id3 " or "ID3 "
};

// True for the header of an RF64 or BW64 WAVE file: RIFF with 64-bit sizes.
bool probeRf64(ByteView head);

// Walks a RIFF file (RF64 and BW64 too). False when it does not start with a RIFF header. The first chunk of
// each kind counts.
bool readRiffLayout(ByteSource& file, RiffLayout& out);

}  // namespace formats
