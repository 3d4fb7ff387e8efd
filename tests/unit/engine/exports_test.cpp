// The shipped DLLs export every call of the interface by its plain name, as a caller
// that looks them up (or a replacement library) needs.

#include "engine_test_support.h"

namespace {

// One DLL and the exports expected of it. The path is resolved by shipped(), and the names go to
// GetProcAddress, which matches exact spelling and case, so a decorated 32-bit stdcall export such
// as _BASS_Init@20 would not satisfy BASS_Init.
struct Library {
    const char* file;
    std::vector<const char*> names;
};

}  // namespace

TEST(EngineExports, EveryCallByItsPlainName) {
    // Only names listed here are checked, so a call added to the interface needs its entry too.
    const Library libraries[] = {
        {"bass.dll",
         {"BASS_GetVersion", "BASS_ErrorGetCode", "BASS_Init", "BASS_Free", "BASS_GetDeviceDescription",
          "BASS_OutputLost", "BASS_SetConfig", "BASS_SetVolume",
          "BASS_PluginLoad", "BASS_PluginFree", "BASS_PluginGetInfo", "BASS_StreamCreateFile", "BASS_StreamFree",
          "BASS_MusicLoad", "BASS_MusicFree", "BASS_StreamCreateSource", "BASS_ChannelGetInfo",
          "BASS_ChannelGetLength", "BASS_ChannelBytes2Seconds", "BASS_ChannelSeconds2Bytes",
          "BASS_ChannelGetPosition", "BASS_ChannelSetPosition", "BASS_ChannelSetRange", "BASS_ChannelSetSync", "BASS_ChannelRemoveSync",
          "BASS_ChannelPlay", "BASS_ChannelPause", "BASS_ChannelStop", "BASS_ChannelIsActive",
          "BASS_ChannelGetData", "BASS_ChannelPlayAfter", "BASS_ChannelSetGain"}},
        {"basscd.dll",
         {"BASS_CD_GetDriveLetter", "BASS_CD_IsReady", "BASS_CD_GetTracks", "BASS_CD_GetTrackLength",
          "BASS_CD_StreamCreate"}},
        {"bass_plugin\\bassflac.dll", {"BASS_PluginEntry"}},
    };
    for (const Library& library : libraries) {
        SCOPED_TRACE(library.file);
        // Its own folder first, where basscd.dll finds bass.dll.
        HMODULE module = LoadLibraryExA(shipped(library.file).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        // A failed load ends the whole test, leaving later libraries unchecked, while a missing
        // name below is reported and the loop goes on.
        ASSERT_NE(module, nullptr) << GetLastError();
        for (const char* name : library.names) EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
        FreeLibrary(module);
    }
}

// Calls the library only through pointers looked up in the loaded module, so the results come from
// that DLL whatever the test program links.
TEST(EngineExports, TheShippedLibraryIsVersion23AndDecodes) {
    HMODULE module = LoadLibraryA(shipped("bass.dll").c_str());
    ASSERT_NE(module, nullptr);
    // Lookups lose their type here, so each cast below must repeat the exact signature; under
    // 32-bit stdcall the callee pops the arguments, and a wrong list would unbalance the stack.
    auto proc = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
    auto getVersion = reinterpret_cast<DWORD(WINAPI*)()>(proc("BASS_GetVersion"));
    auto init = reinterpret_cast<BOOL(WINAPI*)(int, DWORD, DWORD, HWND, const GUID*)>(proc("BASS_Init"));
    auto create = reinterpret_cast<HSTREAM(WINAPI*)(BOOL, const void*, QWORD, QWORD, DWORD)>(proc("BASS_StreamCreateFile"));
    auto length = reinterpret_cast<QWORD(WINAPI*)(DWORD)>(proc("BASS_ChannelGetLength"));
    auto seconds = reinterpret_cast<float(WINAPI*)(DWORD, QWORD)>(proc("BASS_ChannelBytes2Seconds"));
    auto release = reinterpret_cast<BOOL(WINAPI*)()>(proc("BASS_Free"));
    // The high word holds the version, so 0x0203xxxx passes with any low word.
    EXPECT_EQ(getVersion() >> 16, 0x0203u);
    ASSERT_TRUE(init(0, 44100, 0, nullptr, nullptr));
    HSTREAM stream = create(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(stream, 0u);
    // 64-bit arguments and a float result cross the stdcall boundary intact.
    EXPECT_EQ(length(stream), 176400u);
    // Half of the 176400 bytes, at 44100 frames of 4 bytes a second, is 0.5 s.
    EXPECT_FLOAT_EQ(seconds(stream, 88200), 0.5f);
    // Must come before FreeLibrary, after which these pointers may no longer be called.
    EXPECT_TRUE(release());
    FreeLibrary(module);
}
