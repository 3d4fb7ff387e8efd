// What a WAVE or AIFF file says about its samples: the layout a decoder needs to turn the
// bytes at dataOffset into sample frames, and where the file's tag chunks lie.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/iff_chunks.h"

namespace formats {

struct PcmStream {
    uint16_t formatTag = 0;      // WAVE tag (1 PCM, 3 IEEE float, 6 A-law, 7 mu-law, others for ACM); EXTENSIBLE resolved to its sub-format's tag; AIFF gives 1, 3, 6 or 7
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;  // container bits per sample: 8, 16, 24, 32, 64
    uint16_t blockAlign = 0;     // bytes per sample frame
    bool bigEndian = false;      // AIFF/AIFF-C NONE; false for WAVE and sowt
    bool unsignedSamples = false;// 8-bit WAVE (and AIFF-C "raw ")
    uint64_t dataOffset = 0;     // first sample byte in the file
    uint64_t dataSize = 0;       // sample bytes, clamped to the file and to whole frames
    std::vector<uint8_t> formatChunk; // the raw WAVE fmt chunk (a WAVEFORMATEX for ACM); empty for AIFF

    uint32_t avgBytesPerSec = 0; // WAVE: as the fmt chunk says (the rate of ACM formats); AIFF: computed
    uint32_t factFrames = 0;     // WAVE "fact" chunk: sample frames of a compressed stream, 0 when absent

    // Tag chunks, for the tag library. Empty spans when absent.
    FileSpan infoList;           // WAVE: body of LIST "INFO", after the form type
    FileSpan id3Chunk;           // WAVE "id3 ", AIFF "ID3 " (either case)
    FileSpan nameChunk;          // AIFF NAME
    FileSpan authorChunk;        // AIFF AUTH
    FileSpan annotationChunk;    // AIFF ANNO (the first)
    FileSpan copyrightChunk;     // AIFF "(c) "

    // Sample frames in the data: what the play length is counted in.
    uint64_t frames() const { return blockAlign ? dataSize / blockAlign : 0; }
};

}  // namespace formats
