// The file-information record that sinku.dll fills for a path, shared by the player and
// the library. Only the named fields have a fixed meaning; the reserved bytes between
// them belong to the library (ours leaves them as the caller zero-filled them).
#pragma once

#include <cstddef>
#include <cstdint>

// fileFormat values. 101, 102 and 106 are the ones the player acts on; 107 the player
// writes itself for an audio-CD track, so the library never reports it.
enum FileFormatCode : int32_t {
    kFileFormatUnknown = 0,
    kFileFormatWave = 101,       // RIFF WAVE
    kFileFormatMidi = 102,       // Standard MIDI File (also RIFF RMID)
    kFileFormatMpeg = 106,       // MPEG audio, layers 1 to 3, bare or inside RIFF-MP3
    kFileFormatCdTrack = 107,    // written by the player only
    kFileFormatAiff = 120,       // AIFF and AIFF-C
    kFileFormatOggVorbis = 121,
    kFileFormatFlac = 122,
    kFileFormatOpus = 123,       // Ogg Opus
    kFileFormatAac = 124,        // AAC in MP4
    kFileFormatAlac = 125,       // Apple Lossless in MP4
    kFileFormatWavpack = 126,
    kFileFormatMod = 130,        // tracker modules
    kFileFormatS3m = 131,
    kFileFormatXm = 132,
    kFileFormatIt = 133,
    kFileFormatMtm = 134,
    kFileFormatMo3 = 135,
};

struct FileInfoBlock {
    char path[512];              // full path, NUL-terminated, set by the caller
    int32_t fileFormat;          // a FileFormatCode
    uint8_t reservedA[5664];
    int32_t cdDrive;             // CD drive index, for fileFormat 107
    char formatText[5120];       // e.g. "44.1_kHz 128_kb/s", "48_kHz VBR"
    int32_t cdTrack;             // CD track index from 0, for fileFormat 107
    uint8_t reservedB[2564];
    double length;               // play length in seconds, 0 when unknown
    uint8_t reservedC[8];
};

static_assert(offsetof(FileInfoBlock, path) == 0);
static_assert(offsetof(FileInfoBlock, fileFormat) == 512);
static_assert(offsetof(FileInfoBlock, cdDrive) == 6180);
static_assert(offsetof(FileInfoBlock, formatText) == 6184);
static_assert(offsetof(FileInfoBlock, cdTrack) == 11304);
static_assert(offsetof(FileInfoBlock, length) == 13872);
static_assert(sizeof(FileInfoBlock) == 13888);
