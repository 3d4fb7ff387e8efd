// A test-only audio library that says it is version 2.4. It has every export of the
// real one, so the program loads; each call only notes its name in "bass_calls.txt"
// beside this DLL and fails, so a test can tell where the program's start stopped.
#include "engine/include/bass.h"

#include <cstring>

#include "formats/cp932.h"

// The linker places this symbol at the start of the module, so its address is this DLL's own
// module handle and no DllMain is needed to keep it.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// Opens and closes the log for each call, so no handle stays open between calls. When the path
// cannot be built or the file cannot be opened, the call goes unrecorded and its result to the
// program is the same.
void note(const char* call) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(reinterpret_cast<HMODULE>(&__ImageBase), path, sizeof path);
    // In code page 932 the second byte of a character can equal a backslash, so a plain byte
    // search could split the path inside a character.
    ptrdiff_t slash = formats::cp932FindLast(path, length, '\\');
    static const char logName[] = "bass_calls.txt";
    // A length equal to the buffer size means the path was truncated. The size of logName is 15
    // with its terminator, so the copy ends at slash + 15, which must stay below MAX_PATH.
    if (length == 0 || length >= sizeof path || slash < 0 || size_t(slash) + sizeof logName >= sizeof path) return;
    std::memcpy(path + slash + 1, logName, sizeof logName);
    // Append access alone puts each write at the end of the file, and OPEN_ALWAYS creates it on
    // the first call and keeps the earlier lines afterwards, so the log holds the calls in order.
    HANDLE log = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(log, call, DWORD(std::strlen(call)), &written, nullptr);
    WriteFile(log, "\n", 1, &written, nullptr);
    CloseHandle(log);
}

}  // namespace

extern "C" {

DWORD WINAPI BASS_GetVersion(void) {
    // __func__ is the plain function name without any export decoration, which is the text the
    // test searches the log for.
    note(__func__);
    // The major version is in the top byte and the minor in the next: 0x02 and 0x04. This is the
    // one answer that is not a failure value.
    return 0x02040000;
}
int WINAPI BASS_ErrorGetCode(void) {
    note(__func__);
    return BASS_ERROR_UNKNOWN;
}
BOOL WINAPI BASS_Init(int, DWORD, DWORD, HWND, const GUID*) { note(__func__); return FALSE; }
BOOL WINAPI BASS_Free(void) { note(__func__); return FALSE; }
const char* WINAPI BASS_GetDeviceDescription(DWORD) { note(__func__); return nullptr; }
BOOL WINAPI BASS_OutputLost(void) { note(__func__); return FALSE; }
BOOL WINAPI BASS_SetOutputDevice(int) { note(__func__); return FALSE; }
BOOL WINAPI BASS_SetConfig(DWORD, DWORD) { note(__func__); return FALSE; }
BOOL WINAPI BASS_SetVolume(DWORD) { note(__func__); return FALSE; }
HPLUGIN WINAPI BASS_PluginLoad(const char*, DWORD) { note(__func__); return 0; }
BOOL WINAPI BASS_PluginFree(HPLUGIN) { note(__func__); return FALSE; }
const BASS_PLUGININFO* WINAPI BASS_PluginGetInfo(HPLUGIN) { note(__func__); return nullptr; }
HSTREAM WINAPI BASS_StreamCreateFile(BOOL, const void*, QWORD, QWORD, DWORD) { note(__func__); return 0; }
BOOL WINAPI BASS_StreamFree(HSTREAM) { note(__func__); return FALSE; }
HMUSIC WINAPI BASS_MusicLoad(BOOL, const void*, QWORD, DWORD, DWORD, DWORD) { note(__func__); return 0; }
BOOL WINAPI BASS_MusicFree(HMUSIC) { note(__func__); return FALSE; }
HSTREAM WINAPI BASS_StreamCreateSource(void*, const BASS_SOURCE_FUNCS*, const BASS_SOURCE_FORMAT*, DWORD) {
    note(__func__);
    return 0;
}
BOOL WINAPI BASS_ChannelGetInfo(DWORD, BASS_CHANNELINFO*) { note(__func__); return FALSE; }
// All bits set is the library's -1 in an unsigned type. Zero would not do as a failure, since it
// is a possible length or position.
QWORD WINAPI BASS_ChannelGetLength(DWORD) { note(__func__); return ~QWORD(0); }
float WINAPI BASS_ChannelBytes2Seconds(DWORD, QWORD) { note(__func__); return -1; }
QWORD WINAPI BASS_ChannelSeconds2Bytes(DWORD, float) { note(__func__); return ~QWORD(0); }
QWORD WINAPI BASS_ChannelGetPosition(DWORD) { note(__func__); return ~QWORD(0); }
BOOL WINAPI BASS_ChannelSetPosition(DWORD, QWORD) { note(__func__); return FALSE; }
HSYNC WINAPI BASS_ChannelSetSync(DWORD, DWORD, QWORD, SYNCPROC*, DWORD) { note(__func__); return 0; }
BOOL WINAPI BASS_ChannelRemoveSync(DWORD, HSYNC) { note(__func__); return FALSE; }
BOOL WINAPI BASS_ChannelPlay(DWORD, BOOL) { note(__func__); return FALSE; }
BOOL WINAPI BASS_ChannelPause(DWORD) { note(__func__); return FALSE; }
BOOL WINAPI BASS_ChannelStop(DWORD) { note(__func__); return FALSE; }
DWORD WINAPI BASS_ChannelIsActive(DWORD) { note(__func__); return 0; }
DWORD WINAPI BASS_ChannelGetData(DWORD, void*, DWORD) { note(__func__); return ~DWORD(0); }

}  // extern "C"
