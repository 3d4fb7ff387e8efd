// The structure of a media file as the damage programs see it: its units (RIFF and AIFF
// chunks, ID3v2 tags, Ogg pages, FLAC metadata blocks and frames, WavPack blocks and
// their sub-blocks, MP4 boxes, MIDI tracks, MPEG frames, and a module's header), each
// with the bytes that hold its fields and the field that gives its size. Found leniently
// in damaged bytes: a unit is whatever its own header says, cut at the end of the file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class SizeCoding { none, le32, be32, be24, syncsafe32, lacing };

struct Unit {
    size_t offset = 0;
    size_t size = 0;
    std::string kind;         // e.g. "Ogg page", "WavPack sub-block 0x05", "MP4 stsd"
    size_t header = 0;        // bytes from offset that hold the unit's fields
    size_t sizeField = 0;     // where its size is written, coded as coding says
    SizeCoding coding = SizeCoding::none;
};

std::vector<Unit> unitsOf(const std::string& bytes);

// Makes the file's own checks right again (Ogg page CRCs, WavPack block checksums), so
// that damage inside a page or block reaches the decoder instead of making the page
// vanish or the block go silent; true when the file had any.
bool refreshChecks(std::string& bytes);
