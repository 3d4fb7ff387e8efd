// The dummy song file the feed's plug-in reads the playing song from: an ID3v2.3 tag
// and nothing else (no audio, no padding), with the title, artist, album and track.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/tag_record.h"

// The header and four frames of 12 bytes each around texts of at most 127, 127, 127
// and 9 bytes.
constexpr size_t kDummyTagCapacity = 10 + 4 * 12 + 3 * 127 + 9;

// The tag's bytes; their number.
size_t buildDummyTag(const TagRecord& tags, uint8_t (&out)[kDummyTagCapacity]);

// Replaces exeDir's "mixi_plugin\\mixi_dummy.mp3" by the tag and puts its path into
// path, which another thread may be reading: a path already there is left as it is.
// False, with the old file and path left alone, when the title is blank or the path
// does not fit; false also when the file cannot be written whole.
bool writeDummyFile(const char* exeDir, const TagRecord& tags, char (&path)[260]);
