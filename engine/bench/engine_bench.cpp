// Measures the library for scripts/bench.sh (not a test):
//   engine_bench decode FILE [PLUGIN]  decodes FILE whole in decode-only mode (as a stream,
//                                      or as a music when no stream reader takes it) and
//                                      prints "audio-seconds decode-seconds"
//   engine_bench play FILE [PLUGIN]    plays FILE on the default device to its end and
//                                      prints "wall-seconds cpu-seconds peak-bytes"
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bass.h"

namespace {

double now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

double cpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

bool loadPlugin(const char* plugin) {
    if (!plugin || BASS_PluginLoad(plugin, 0)) return true;
    std::fprintf(stderr, "cannot load %s (error %d)\n", plugin, BASS_ErrorGetCode());
    return false;
}

int decode(const char* file, const char* plugin) {
    if (!loadPlugin(plugin)) return 1;
    double start = now();
    DWORD channel = BASS_StreamCreateFile(FALSE, file, 0, 0, BASS_STREAM_DECODE);
    if (!channel) channel = BASS_MusicLoad(FALSE, file, 0, 0, BASS_MUSIC_DECODE, 0);
    if (!channel) {
        std::fprintf(stderr, "cannot open %s (error %d)\n", file, BASS_ErrorGetCode());
        return 1;
    }
    std::vector<char> buffer(1 << 16);
    uint64_t bytes = 0;
    for (;;) {
        DWORD got = BASS_ChannelGetData(channel, buffer.data(), DWORD(buffer.size()));
        if (got == DWORD(-1) || got == 0) break;
        bytes += got;
    }
    double elapsed = now() - start;
    std::printf("%.3f %.4f\n", BASS_ChannelBytes2Seconds(channel, bytes), elapsed);
    return 0;
}

int play(const char* file, const char* plugin) {
    if (!loadPlugin(plugin)) return 1;
    double start = now();
    double cpuStart = cpuSeconds();
    HSTREAM stream = BASS_StreamCreateFile(FALSE, file, 0, 0, BASS_STREAM_PRESCAN);
    if (!stream || !BASS_ChannelPlay(stream, TRUE)) {
        std::fprintf(stderr, "cannot play %s (error %d)\n", file, BASS_ErrorGetCode());
        return 1;
    }
    // Looking at the position four times a second, as the player's panel does.
    while (BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING) {
        BASS_ChannelGetPosition(stream);
        Sleep(250);
    }
    double wall = now() - start;
    double cpu = cpuSeconds() - cpuStart;
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("%.3f %.4f %lu\n", wall, cpu, static_cast<unsigned long>(memory.PeakWorkingSetSize));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: engine_bench decode FILE [PLUGIN] | play FILE [PLUGIN]\n");
        return 2;
    }
    if (!BASS_Init(-1, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "BASS_Init failed (error %d)\n", BASS_ErrorGetCode());
        return 1;
    }
    const char* plugin = argc > 3 ? argv[3] : nullptr;
    int result = std::strcmp(argv[1], "play") == 0 ? play(argv[2], plugin) : decode(argv[2], plugin);
    BASS_Free();
    return result;
}
