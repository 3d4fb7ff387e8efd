// Damaged media through the audio library and its plug-ins, decode-only: each file of a
// run is a damaged copy of one of the library's test files, opened as a stream (with and
// without the prescan) and as a music, and decoded with seeks on the way. The file
// information and the tags of each are read through the two component libraries too, as
// the lists and the panel ask for them. Even cases walk the sweeps of every source (each
// cut at a boundary of its structure, each byte of its fields changed; spread so that
// any stretch of a run reaches all of them), odd ones damage a source at random, the
// newer formats (WavPack, MP4, Opus, FLAC, Ogg) three times as often as the others.
//
// A crash, damage to a heap, a stage (one call of a library, or a decode between two
// seeks) that takes longer than its limit, a case that commits more memory than its
// bound, memory that grows past the run's bound, a refused seek to the start, or a
// prescanned channel that delivers more than its length is a finding: the file is kept
// under the work folder's "findings" with what was done to it. A run in which more than
// half the files were refused altogether is wrong as a whole: the damage leaves most
// files playable, so such a run tested little and says the library refuses what it
// should open.
//
//   hostile_media FIXTURES WORK [--count N] [--first I] [--seed S] [--seconds T]
//                 [--stage-seconds T] [--case-megabytes M] [--megabytes M]
//   hostile_media --replay WORK FILE...
//
// Prints its figures at the end (the sweeps' size, the cases and refused shares per
// format, the slowest stage, the most memory one case committed); exits 0 when there
// was no finding, 1 after a wrong result or a slow stage, 2 after a hang or too much
// memory, 3 after a crash or heap damage (which ends the run at that case: the long-run
// script goes on from the next one). --replay runs kept files again as they are.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "bass.h"
#include "components/mp3infp/mp3infp_api.h"
#include "components/sinku/sinku_api.h"
#include "platform/entry_point.h"
#include "tests/hostile/damage_sweep.h"
#include "tests/hostile/media_mutator.h"
#include "tests/support/test_paths.h"

namespace {

struct Options {
    std::string fixtures, work;
    std::vector<std::string> replay;  // kept files run again, as they are
    uint32_t count = 100, first = 0, seed = 1;
    DWORD seconds = 60;               // a stage still running after this is a hang
    DWORD stageSeconds = 10;
    size_t caseMegabytes = 200;
    size_t megabytes = 512;
};

struct Source {
    std::string name, extension, bytes;
    std::unique_ptr<DamageSweep> sweep;
};

struct FormatFigures {
    uint32_t cases = 0, refused = 0;
};

struct Figures {
    uint32_t files = 0, sweeps = 0, streams = 0, musics = 0, refused = 0, findings = 0;
    uint64_t decodedBytes = 0, pieces = 0;
    DWORD slowestStageMs = 0;
    std::string slowestStage;
    uint32_t slowestCase = 0;
    size_t largestCase = 0;  // bytes one case committed at most beyond what it started with
    size_t lastCase = 0;
    uint32_t largestCaseNumber = 0;
    size_t baseline = 0, peak = 0, last = 0;
    std::map<std::string, FormatFigures> formats;
};

// What the watchdog and the crash handler need to tell about the case in hand: the
// number of the stage running (counted from 1, 0 between stages), its name, the case's
// file and its story.
std::atomic<uint32_t> runningStage{0};
const char* volatile stageName = "";
char currentPath[MAX_PATH];
char currentNote[1024];
uint32_t currentCase = 0;
Options options;
Figures figures;

void addNote(const char* format, ...) {
    size_t used = std::strlen(currentNote);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(currentNote + used, sizeof currentNote - used, format, arguments);
    va_end(arguments);
}

PROCESS_MEMORY_COUNTERS memoryCounters() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

size_t privateBytes() { return memoryCounters().PagefileUsage; }

// The private memory committed, as the system counts it against the process. (Wine's
// counters give the resident part only, and no true peak.)
size_t committedBytes() {
    size_t sum = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) sum += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) break;
        at = next;
    }
    return sum;
}

// The most committed while the case in hand ran, as often as the system's clock lets
// the watchdog look.
std::atomic<size_t> caseCommitPeak{0};

void sampleCommit() {
    const size_t now = committedBytes();
    for (size_t seen = caseCommitPeak; now > seen && !caseCommitPeak.compare_exchange_weak(seen, now);) {
    }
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
    std::printf("FINDING %s: %s (%s; in %s), kept as %s\n", what, currentPath, currentNote, stageName, kept);
    std::fflush(stdout);
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* info) {
    char what[32];
    std::snprintf(what, sizeof what, "crash%08lX", info->ExceptionRecord->ExceptionCode);
    keepFinding(what);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Times each stage from when it is first seen running, so that no clock is shared, and
// samples the memory committed.
void watch() {
    uint32_t seen = 0;
    DWORD since = GetTickCount();
    for (;;) {
        Sleep(10);
        sampleCommit();
        uint32_t now = runningStage;
        if (now != seen) {
            seen = now;
            since = GetTickCount();
        } else if (now != 0 && GetTickCount() - since > options.seconds * 1000) {
            keepFinding("hang");
            TerminateProcess(GetCurrentProcess(), 2);
        }
    }
}

// One call of a library, or a stretch of decoding: timed, and watched while it runs.
class Stage {
public:
    explicit Stage(const char* name) : started_(GetTickCount()) {
        stageName = name;
        static uint32_t stages = 0;
        if (++stages == 0) ++stages;
        runningStage = stages;
    }
    ~Stage() {
        runningStage = 0;
        const DWORD took = GetTickCount() - started_;
        if (took > figures.slowestStageMs) {
            figures.slowestStageMs = took;
            figures.slowestStage = stageName;
            figures.slowestCase = currentCase;
        }
        if (took > options.stageSeconds * 1000) {
            addNote("; %s took %lu ms", stageName, took);
            slow = true;
        }
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    static bool slow;  // in the case in hand

private:
    DWORD started_;
};
bool Stage::slow = false;

// Decodes the channel with seeks on the way, as a listener who drags the seek bar would:
// past where a damaged file's audio stops, back to the start (which must always work,
// whatever failed before), just before the end, and then to the end of what it delivers.
// False after a wrong result: a refused seek to the start, or a prescanned channel that
// delivered more than its length.
bool decodeAll(DWORD channel, bool prescanned) {
    const QWORD length = BASS_ChannelGetLength(channel);
    const bool known = length != QWORD(-1) && length > 0;
    std::vector<char> piece(20000);
    QWORD from = 0, counted = 0;  // bytes delivered since the position from
    // Delivers up to limit bytes (all: QWORD(-1)); false at the end.
    auto deliver = [&](const char* name, QWORD limit) {
        Stage stage(name);
        for (QWORD done = 0; done < limit;) {
            DWORD got = BASS_ChannelGetData(channel, piece.data(), DWORD(piece.size()));
            if (got == DWORD(-1) || got == 0) return false;
            done += got;
            counted += got;
            figures.decodedBytes += got;
            if (++figures.pieces % 64 == 0) figures.peak = std::max(figures.peak, privateBytes());
        }
        return true;
    };
    // Counted on from where the library says the seek landed.
    auto seek = [&](const char* name, QWORD to) {
        Stage stage(name);
        if (!BASS_ChannelSetPosition(channel, to / 4 * 4)) return false;
        from = BASS_ChannelGetPosition(channel);
        counted = 0;
        return true;
    };
    deliver("decoding the first quarter", known ? length / 4 : QWORD(-1));
    bool right = true;
    if (known) seek("a seek to the middle", length / 2) && deliver("decoding after the middle", 4 * piece.size());
    if (!seek("a seek to the start", 0)) {
        addNote("; a seek to the start was refused (error %d)", BASS_ErrorGetCode());
        right = false;
    }
    deliver("decoding from the start", piece.size());
    if (known) {
        seek("a seek to the end", length - std::min<QWORD>(length, 4096)) && deliver("decoding the end", QWORD(-1));
        seek("a seek to three quarters", length * 3 / 4);
    }
    deliver("decoding to the end", QWORD(-1));
    if (prescanned && known && from + counted > length) {
        addNote("; delivered up to byte %llu of a length of %llu (%s)", (unsigned long long)(from + counted),
                (unsigned long long)length, stageName);
        right = false;
    }
    return right;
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
        {
            Stage stage("the file information");
            getFileInfo(&block);
        }
        Stage stage("the tags");
        if (loadTags(nullptr, path) != 0) return;
        for (const char* name : {"INAM", "IART", "IPRD", "TRACK", "INAM_v2", "INAM_v1", "INAM_APE"}) {
            char* text = nullptr;
            getValue(name, &text);
        }
    }
};
Components components;

// One damaged file through every way of opening it; false after a wrong result. Sets
// refused when nothing opened it.
bool runCase(const char* path, bool& refused) {
    components.read(path);
    bool right = true, opened = false;
    for (DWORD flags : {DWORD(BASS_STREAM_DECODE | BASS_STREAM_PRESCAN), DWORD(BASS_STREAM_DECODE)}) {
        HSTREAM stream;
        {
            Stage stage(flags & BASS_STREAM_PRESCAN ? "opening a stream with the prescan" : "opening a stream");
            stream = BASS_StreamCreateFile(FALSE, path, 0, 0, flags);
        }
        if (!stream) continue;
        opened = true;
        ++figures.streams;
        right = decodeAll(stream, flags & BASS_STREAM_PRESCAN) && right;
        Stage stage("freeing a stream");
        BASS_StreamFree(stream);
    }
    HMUSIC music;
    {
        Stage stage("loading a music");
        music = BASS_MusicLoad(FALSE, path, 0, 0, BASS_MUSIC_DECODE | BASS_MUSIC_PRESCAN, 0);
    }
    if (music) {
        opened = true;
        ++figures.musics;
        right = decodeAll(music, true) && right;
        Stage stage("freeing a music");
        BASS_MusicFree(music);
    }
    refused = !opened;
    return right;
}

// Every heap of the process, walked: damage that did not crash the case shows here.
bool heapsSound() {
    HANDLE heaps[256];
    DWORD count = GetProcessHeaps(256, heaps);
    for (DWORD i = 0; i < count && i < 256; ++i)
        if (!HeapValidate(heaps[i], 0, nullptr)) return false;
    return true;
}

// The newer formats, where the outside libraries are youngest, get more of the random cases.
int weightOf(const std::string& extension) {
    for (const char* newer : {".wv", ".m4a", ".opus", ".flac", ".ogg"})
        if (extension == newer) return 3;
    return 1;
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
        sources.push_back({name, extension, readFile(folder + "\\" + name), nullptr});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
    for (Source& source : sources) source.sweep = std::make_unique<DamageSweep>(source.bytes);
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

bool start() {
    CreateDirectoryA(options.work.c_str(), nullptr);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(onCrash);
    if (!BASS_Init(0, 44100, 0, nullptr, nullptr) || loadPlugins() == 0 || !components.load()) {
        std::fprintf(stderr, "hostile_media: the audio library, its plug-ins or a component library did not start (%d)\n",
                     BASS_ErrorGetCode());
        return false;
    }
    std::thread(watch).detach();
    return true;
}

// The case in currentPath through runCase, with the checks that come after it; the
// run's exit code so far.
int checkCase(const std::string& format, int result) {
    const size_t before = committedBytes();
    caseCommitPeak = before;
    Stage::slow = false;
    bool refused = false;
    bool right = runCase(currentPath, refused);
    sampleCommit();
    const size_t committed = caseCommitPeak - before;
    figures.lastCase = committed;
    if (committed > figures.largestCase) {
        figures.largestCase = committed;
        figures.largestCaseNumber = currentCase;
    }
    ++figures.files;
    ++figures.formats[format].cases;
    if (refused) {
        ++figures.refused;
        ++figures.formats[format].refused;
    }
    figures.last = privateBytes();
    figures.peak = std::max(figures.peak, figures.last);
    if (!heapsSound()) {
        keepFinding("heap");
        TerminateProcess(GetCurrentProcess(), 3);
    }
    auto finding = [&](const char* what, int code) {
        keepFinding(what);
        ++figures.findings;
        result = std::max(result, code);
    };
    if (!right) finding("wrong", 1);
    if (Stage::slow) finding("slow", 1);
    if (committed > options.caseMegabytes << 20) {
        addNote("; committed %.1f MB", committed / 1048576.0);
        finding("memory", 2);
    }
    return result;
}

int replay() {
    if (!start()) return 64;
    int result = 0;
    for (const std::string& file : options.replay) {
        std::snprintf(currentPath, sizeof currentPath, "%s", file.c_str());
        currentNote[0] = 0;
        const char* extension = std::strrchr(currentPath, '.');
        const uint32_t refusedBefore = figures.refused;
        result = checkCase(extension ? extension : "", result);
        std::printf("%s: %s, %.1f MB committed (%s)\n", currentPath, figures.refused > refusedBefore ? "refused" : "opened",
                    figures.lastCase / 1048576.0, currentNote);
    }
    return result;
}

void printFigures(const std::vector<Source>& sources, size_t sweeps) {
    std::printf("hostile media: %u files from %zu sources (cases %u-%u, seed %u; %u of the %zu sweeps): %u streams and "
                "%u musics decoded (%.1f MB), %u refused; slowest stage %lu ms (%s, case %u); at most %.1f MB "
                "committed by one case (case %u); private memory %.1f MB after the first round, %.1f MB at the end, "
                "peak %.1f MB; %u findings\n",
                figures.files, sources.size(), options.first, options.first + options.count - 1, options.seed,
                figures.sweeps, sweeps, figures.streams, figures.musics, figures.decodedBytes / 1048576.0,
                figures.refused, figures.slowestStageMs, figures.slowestStage.c_str(), figures.slowestCase,
                figures.largestCase / 1048576.0, figures.largestCaseNumber, figures.baseline / 1048576.0,
                figures.last / 1048576.0, figures.peak / 1048576.0, figures.findings);
    // The same for the long-run script to add up.
    std::printf("figures %u %u %zu %lu %u %zu %u %s\n", figures.files, figures.sweeps, sweeps, figures.slowestStageMs,
                figures.slowestCase, figures.largestCase, figures.largestCaseNumber, figures.slowestStage.c_str());
    for (const auto& format : figures.formats)
        std::printf("format %s: %u cases, %u refused\n", format.first.c_str(), format.second.cases,
                    format.second.refused);
}

bool parse(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--replay") {
        options.work = argv[2];
        options.replay.assign(argv + 3, argv + argc);
        return true;
    }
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
        else if (name == "--stage-seconds") options.stageSeconds = DWORD(value);
        else if (name == "--case-megabytes") options.caseMegabytes = value;
        else if (name == "--megabytes") options.megabytes = value;
        else return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!parse(argc, argv)) {
        std::fprintf(stderr, "usage: hostile_media FIXTURES WORK [--count N] [--first I] [--seed S] [--seconds T] "
                             "[--stage-seconds T] [--case-megabytes M] [--megabytes M]\n"
                             "       hostile_media --replay WORK FILE...\n");
        return 64;
    }
    if (!options.replay.empty()) return replay();
    std::vector<Source> sources = readSources(options.fixtures);
    if (sources.empty()) {
        std::fprintf(stderr, "hostile_media: no engine_* media in %s\n", options.fixtures.c_str());
        return 64;
    }
    if (!start()) return 64;

    // The sweeps end to end, and a stride through them that reaches every one once and
    // spreads any stretch over all the sources and all of each.
    std::vector<size_t> sweepStarts;
    size_t sweeps = 0;
    for (const Source& source : sources) {
        sweepStarts.push_back(sweeps);
        sweeps += source.sweep->size();
    }
    uint64_t stride = sweeps ? 2654435761u % sweeps | 1 : 1;
    while (sweeps && std::gcd(stride, uint64_t(sweeps)) != 1) stride += 2;
    std::vector<size_t> weighted;
    for (size_t i = 0; i < sources.size(); ++i)
        for (int w = weightOf(sources[i].extension); w > 0; --w) weighted.push_back(i);

    int result = 0;
    for (uint32_t i = options.first; i < options.first + options.count; ++i) {
        currentCase = i;
        const Source* source;
        MutatedMedia file;
        if (i % 2 == 0 && i / 2 < sweeps) {
            const size_t flat = size_t(uint64_t(i / 2) * stride % sweeps);
            const size_t which = size_t(std::upper_bound(sweepStarts.begin(), sweepStarts.end(), flat) - sweepStarts.begin()) - 1;
            source = &sources[which];
            file = source->sweep->at(flat - sweepStarts[which]);
            ++figures.sweeps;
        } else {
            source = &sources[weighted[(i / 2) % weighted.size()]];
            file = mutateMedia(source->bytes, options.seed * 2654435761u + i);
        }
        std::snprintf(currentPath, sizeof currentPath, "%s\\case%06u%s", options.work.c_str(), i,
                      source->extension.c_str());
        std::snprintf(currentNote, sizeof currentNote, "%s: %s", source->name.c_str(), file.description.c_str());
        writeFile(currentPath, file.bytes);
        result = checkCase(source->extension, result);
        // The first round through the sources sets up what stays (decoder tables).
        if (i == options.first + std::min<uint32_t>(options.count, 2 * uint32_t(sources.size())) - 1)
            figures.baseline = figures.last;
        if (figures.peak > options.megabytes << 20) {
            keepFinding("growth");
            ++figures.findings;
            result = 2;
            break;
        }
        DeleteFileA(currentPath);
    }
    BASS_Free();
    BASS_PluginFree(0);
    if (figures.files > 0 && figures.refused * 2 > figures.files) {
        std::printf("FINDING refused: %u of %u files, more than half\n", figures.refused, figures.files);
        ++figures.findings;
        result = std::max(result, 1);
    }
    printFigures(sources, sweeps);
    return result;
}
