// Damaged copies of a good media file, as a careless writer, a cut download or a crafted
// file would make them: bit flips, truncations, inserted and repeated chunks, and size
// fields that lie. Chunks, fields and size fields are those of the file's own structure
// (media_structure.h) where it has one, and plain spans of bytes otherwise. The same
// source and seed always give the same file.
#pragma once

#include <cstdint>
#include <string>

struct MutatedMedia {
    std::string bytes;
    std::string description;  // what was done, e.g. "repeat chunk 3 x12; flip 4 bits"
};

MutatedMedia mutateMedia(const std::string& source, uint32_t seed);
