// Damaged media through the audio library and its plug-ins, decode-only: each file of a
// run is a damaged copy of one of the library's test files, opened as a stream (with and
// without the prescan) and as a music, and decoded to its end with a seek on the way. The
// file information and the tags of each are read through the two component libraries
// too, as the lists and the panel ask for them. A crash, a case that takes longer than
// its time limit, memory that grows past its bound, or a prescanned channel that delivers
// more than its length is a finding: the file is kept under the work folder's "findings"
// with what was done to it.
//
//   hostile_media FIXTURES WORK [--count N] [--first I] [--seed S] [--seconds T] [--megabytes M]
//
// Prints one line of figures at the end; exits 0 when there was no finding, 1 after a
// wrong result, 2 after a hang or too much memory, 3 after a crash (which ends the run
// at that case: the long-run script goes on from the next one).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bass.h"
#include "components/mp3infp/mp3infp_api.h"
#include "components/sinku/sinku_api.h"
#include "platform/entry_point.h"
#include "tests/hostile/media_mutator.h"
#include "tests/support/test_paths.h"

namespace {

struct Options {
    std::string fixtures, work;
    uint32_t count = 100, first = 0, seed = 1;
    DWORD seconds = 60;
    size_t megabytes = 512;
};

struct Source {
    std::string name, bytes;
};

struct Figures {
    uint32_t files = 0, streams = 0, musics = 0, refused = 0, findings = 0;
    uint64_t decodedBytes = 0;
    DWORD slowestMs = 0;
    uint32_t slowestCase = 0;
    size_t baseline = 0, peak = 0, last = 0;
};

// What the watchdog and the crash handler need to tell about the case in hand: the
// number of the case running (counted from 1, 0 between cases), its file and its story.
std::atomic<uint32_t> runningCase{0};
char currentPath[MAX_PATH];
char currentNote[1024];
Options options;

size_t privateBytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Keeps the case's file and says what it is; safe to call from the crash handler.
void keepFinding(const char* what) {
    char kept[MAX_PATH];
    const char* name = std::strrchr(currentPath, '\\');
    std::snprintf(kept, sizeof kept, "%s\\findings\\%s-%s", options.work.c_str(), what, name ? name + 1 : currentPath);
    CreateDirectoryA((options.work + "\\findings").c_str(), nullptr);
    CopyFileA(currentPath, kept, FALSE);
    std::printf("FINDING %s: %s (%s), kept as %s\n", what, currentPath, currentNote, kept);
    std::fflush(stdout);
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* info) {
    char what[32];
    std::snprintf(what, sizeof what, "crash%08lX", info->ExceptionRecord->ExceptionCode);
    keepFinding(what);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Times each case from when it is first seen running, so that no clock is shared.
void watch() {
    uint32_t seen = 0;
    DWORD since = GetTickCount();
    for (;;) {
        Sleep(200);
        uint32_t now = runningCase;
        if (now != seen) {
            seen = now;
            since = GetTickCount();
        } else if (now != 0 && GetTickCount() - since > options.seconds * 1000) {
            keepFinding("hang");
            TerminateProcess(GetCurrentProcess(), 2);
        }
    }
}

// Decodes the channel to its end, seeking once to its middle on the way; false when it
// delivered more than a prescanned length holds.
bool decodeAll(DWORD channel, bool prescanned, Figures& figures) {
    const QWORD length = BASS_ChannelGetLength(channel);
    std::vector<char> piece(20000);
    QWORD from = 0, counted = 0;  // bytes delivered since the position from
    bool sought = false;
    for (int round = 0;; ++round) {
        DWORD got = BASS_ChannelGetData(channel, piece.data(), DWORD(piece.size()));
        if (got == DWORD(-1) || got == 0) break;
        counted += got;
        figures.decodedBytes += got;
        if (round % 64 == 0) figures.peak = std::max(figures.peak, privateBytes());
        if (!sought && length != QWORD(-1) && length > 0 && from + counted >= length / 4) {
            sought = true;
            // Counted on from where the library says the seek landed.
            if (BASS_ChannelSetPosition(channel, length / 2 / 4 * 4)) {
                from = BASS_ChannelGetPosition(channel);
                counted = 0;
            }
        }
    }
    if (prescanned && length != QWORD(-1) && from + counted > length) {
        std::snprintf(currentNote + std::strlen(currentNote), sizeof currentNote - std::strlen(currentNote),
                      "; delivered up to byte %llu of a length of %llu", (unsigned long long)(from + counted),
                      (unsigned long long)length);
        return false;
    }
    return true;
}

// The component libraries' entry points that read a file.
struct Components {
    SinkuGetFileInfoAuto getFileInfo;
    Mp3infpLoad loadTags;
    Mp3infpGetValue getValue;

    bool load() {
        HMODULE sinku = LoadLibraryA(shipped("sinku.dll").c_str());
        HMODULE mp3infp = LoadLibraryA(shipped("mp3infp.dll").c_str());
        getFileInfo = entryPoint<SinkuGetFileInfoAuto>(sinku, "GetFileInfoAuto");
        loadTags = entryPoint<Mp3infpLoad>(mp3infp, "mp3infp_Load");
        getValue = entryPoint<Mp3infpGetValue>(mp3infp, "mp3infp_GetValue");
        return getFileInfo && loadTags && getValue;
    }

    void read(const char* path) {
        static FileInfoBlock block;
        std::memset(&block, 0, sizeof block);
        std::snprintf(block.path, sizeof block.path, "%s", path);
        getFileInfo(&block);
        if (loadTags(nullptr, path) != 0) return;
        for (const char* name : {"INAM", "IART", "IPRD", "TRACK", "INAM_v2", "INAM_v1", "INAM_APE"}) {
            char* text = nullptr;
            getValue(name, &text);
        }
    }
};
Components components;

// One damaged file through every way of opening it; false after a wrong result.
bool runCase(const char* path, Figures& figures) {
    components.read(path);
    bool right = true, opened = false;
    for (DWORD flags : {DWORD(BASS_STREAM_DECODE | BASS_STREAM_PRESCAN), DWORD(BASS_STREAM_DECODE)}) {
        HSTREAM stream = BASS_StreamCreateFile(FALSE, path, 0, 0, flags);
        if (!stream) continue;
        opened = true;
        ++figures.streams;
        right = decodeAll(stream, flags & BASS_STREAM_PRESCAN, figures) && right;
        BASS_StreamFree(stream);
    }
    HMUSIC music = BASS_MusicLoad(FALSE, path, 0, 0, BASS_MUSIC_DECODE | BASS_MUSIC_PRESCAN, 0);
    if (music) {
        opened = true;
        ++figures.musics;
        right = decodeAll(music, true, figures) && right;
        BASS_MusicFree(music);
    }
    if (!opened) ++figures.refused;
    return right;
}

std::vector<Source> readSources(const std::string& folder) {
    std::vector<Source> sources;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\engine_*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return sources;
    do {
        std::string name = found.cFileName;
        const char* extension = std::strrchr(found.cFileName, '.');
        // The reference decodes and the scripts' notes are no media.
        if (!extension || !std::strcmp(extension, ".raw") || !std::strcmp(extension, ".stamp") ||
            !std::strcmp(extension, ".tsv") || !std::strcmp(extension, ".txt"))
            continue;
        sources.push_back({name, readFile(folder + "\\" + name)});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
    return sources;
}

// Every plug-in of the shipped folder, as the player loads them: how many loaded.
int loadPlugins() {
    int loaded = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(shipped("bass_plugin\\*.dll").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        loaded += BASS_PluginLoad(shipped(std::string("bass_plugin\\") + found.cFileName).c_str(), 0) != 0;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return loaded;
}

bool parse(int argc, char** argv) {
    if (argc < 3) return false;
    options.fixtures = argv[1];
    options.work = argv[2];
    for (int i = 3; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        unsigned long value = std::strtoul(argv[i + 1], nullptr, 10);
        if (name == "--count") options.count = uint32_t(value);
        else if (name == "--first") options.first = uint32_t(value);
        else if (name == "--seed") options.seed = uint32_t(value);
        else if (name == "--seconds") options.seconds = DWORD(value);
        else if (name == "--megabytes") options.megabytes = value;
        else return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!parse(argc, argv)) {
        std::fprintf(stderr, "usage: hostile_media FIXTURES WORK [--count N] [--first I] [--seed S] [--seconds T] [--megabytes M]\n");
        return 64;
    }
    std::vector<Source> sources = readSources(options.fixtures);
    if (sources.empty()) {
        std::fprintf(stderr, "hostile_media: no engine_* media in %s\n", options.fixtures.c_str());
        return 64;
    }
    CreateDirectoryA(options.work.c_str(), nullptr);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(onCrash);
    if (!BASS_Init(0, 44100, 0, nullptr, nullptr) || loadPlugins() == 0 || !components.load()) {
        std::fprintf(stderr, "hostile_media: the audio library, its plug-ins or a component library did not start (%d)\n",
                     BASS_ErrorGetCode());
        return 64;
    }
    std::thread(watch).detach();

    Figures figures;
    int result = 0;
    for (uint32_t i = options.first; i < options.first + options.count; ++i) {
        const Source& source = sources[i % sources.size()];
        MutatedMedia file = mutateMedia(source.bytes, options.seed * 2654435761u + i);
        const char* extension = std::strrchr(source.name.c_str(), '.');
        std::snprintf(currentPath, sizeof currentPath, "%s\\case%06u%s", options.work.c_str(), i, extension);
        std::snprintf(currentNote, sizeof currentNote, "%s: %s", source.name.c_str(), file.description.c_str());
        writeFile(currentPath, file.bytes);

        const DWORD started = GetTickCount();
        runningCase = i + 1;
        bool right = runCase(currentPath, figures);
        runningCase = 0;
        DWORD took = GetTickCount() - started;
        if (took > figures.slowestMs) {
            figures.slowestMs = took;
            figures.slowestCase = i;
        }
        ++figures.files;
        figures.last = privateBytes();
        figures.peak = std::max(figures.peak, figures.last);
        // The first round through the sources sets up what stays (decoder tables).
        if (i == options.first + std::min<uint32_t>(options.count, uint32_t(sources.size())) - 1)
            figures.baseline = figures.last;
        if (!right) {
            keepFinding("wrong");
            ++figures.findings;
            result = std::max(result, 1);
        }
        if (figures.peak > options.megabytes << 20) {
            keepFinding("memory");
            ++figures.findings;
            result = 2;
            break;
        }
        DeleteFileA(currentPath);
    }
    BASS_Free();
    BASS_PluginFree(0);
    std::printf("hostile media: %u files from %zu sources (cases %u-%u, seed %u): %u streams and %u musics decoded "
                "(%.1f MB), %u refused; slowest case %lu ms (case %u); private memory %.1f MB after the first round, "
                "%.1f MB at the end, peak %.1f MB; %u findings\n",
                figures.files, sources.size(), options.first, options.first + options.count - 1, options.seed,
                figures.streams, figures.musics, figures.decodedBytes / 1048576.0, figures.refused, figures.slowestMs,
                figures.slowestCase, figures.baseline / 1048576.0, figures.last / 1048576.0, figures.peak / 1048576.0,
                figures.findings);
    return result;
}
