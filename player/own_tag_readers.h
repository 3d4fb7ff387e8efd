// The player's own tag readers, used when the tag library cannot handle a file. They
// are deliberately plain byte scanners, not tag parsers: a frame or chunk identifier is
// found anywhere in a fixed window of bytes read from the file, and its text copied
// from behind it. Each opens the file shared for reading and closes it before scanning.
#pragma once

#include <cstdint>

#include "player/tag_record.h"

// Found-flags of readId3v2.
constexpr uint32_t kFoundTitle = 1, kFoundArtist = 2, kFoundAlbum = 4;

// Scans the 768 bytes after an "ID3" (any case) at the start of the file for TIT2,
// TPE1 and TALB; returns the flags of the fields found.
uint32_t readId3v2(const char* path, TagRecord& tags);
// Fills the fields whose flag is not set from an ID3v1 block at the end of the file.
void readId3v1(const char* path, TagRecord& tags, uint32_t found);
// Takes ISBJ, IENG and IPRD from the last 512 bytes of a RIFF file: 0, or 32 when the
// file is not usable.
int readRiffInfo(const char* path, TagRecord& tags);

