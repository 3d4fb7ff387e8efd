// The tag library mp3infp.dll: its six entry points, loaded by full path from the
// program's folder, and the reading of a file's tags through them. When the library
// cannot read a file, the player falls back to its own readers (readTags).
#pragma once

#include <windows.h>

#include <cstdint>

#include "components/mp3infp/mp3infp_api.h"
#include "components/sinku/file_info_block.h"
#include "player/tag_record.h"
#include "platform/status.h"

struct TagLibrary {
    // "\\mp3infp.dll" in folder; false when the library cannot be loaded. A missing
    // entry point is not a failure here: it makes every reading fail.
    bool load(const char* folder);
    void release();

    HMODULE module = nullptr;
    Mp3infpGetVer mp3infp_GetVer = nullptr;
    Mp3infpLoad mp3infp_Load = nullptr;
    Mp3infpGetType mp3infp_GetType = nullptr;
    Mp3infpGetValue mp3infp_GetValue = nullptr;
    Mp3infpGetTagType mp3infp_mp3_GetTagType = nullptr;
    Mp3infpSetConf mp3infp_SetConf = nullptr;
};

// 0, or 32 when the library cannot read the file (also when it lacks an entry point or
// is older than version 0x237).
int readTagsWithLibrary(const TagLibrary& library, const FileInfoBlock& block, TagRecord& tags);

// The library first; when it fails, the own ID3 readers for MPEG audio and the own
// RIFF reader for WAVE. Nothing when an argument is missing.
void readTags(const TagLibrary& library, const FileInfoBlock* block, TagRecord* tags);
