// mp3infp.dll: the tag library. Loads one file at a time and answers value names with
// texts in code page 932 (mp3infp_api.h has the codes and names).
#include <windows.h>

#include <cstring>

#include "components/mp3infp/file_tags.h"
#include "components/mp3infp/mp3infp_api.h"
#include "components/mp3infp/tag_set.h"
#include "platform/entry_barrier.h"
#include "platform/file_reader.h"

namespace {

// The loaded file's values; the texts handed out stay valid until the next load.
mp3infp::TagSet loaded;
char emptyText[1] = "";

}  // namespace

extern "C" {

DWORD __stdcall mp3infp_GetVer(void) { return kMp3infpVersion; }

DWORD __stdcall mp3infp_Load(HWND, const char* path) {
    loaded.clear();
    DWORD result = entryBarrier(kMp3infpLoadFailed, [&]() -> DWORD {
        if (!path) return kMp3infpLoadFailed;
        std::unique_ptr<platform::FileReader> file = platform::FileReader::open(path, platform::kShareAll);
        if (!file || !mp3infp::readFileTags(*file, loaded)) return kMp3infpLoadFailed;
        return 0;
    });
    // A read cut short by a throw leaves nothing half loaded.
    if (result != 0) loaded.clear();
    return result;
}

DWORD __stdcall mp3infp_GetType(void) { return loaded.type; }

DWORD __stdcall mp3infp_mp3_GetTagType(void) {
    return loaded.type == kMp3infpMpeg ? loaded.tagKinds : 0;
}

BOOL __stdcall mp3infp_GetValue(const char* name, char** text) {
    if (!text) return FALSE;
    *text = emptyText;
    return entryBarrier<BOOL>(FALSE, [&] {
        const char* value = name ? loaded.find(name) : nullptr;
        if (value) *text = const_cast<char*>(value);
        return value != nullptr;
    });
}

BOOL __stdcall mp3infp_SetConf(const char* name, const char* value) {
    if (!name || !value) return FALSE;
    return std::strcmp(name, "wave_CodecFind") == 0 || std::strcmp(name, "avi_CodecFind") == 0;
}

}  // extern "C"
