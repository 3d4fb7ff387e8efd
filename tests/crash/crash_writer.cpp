// The program's own writers, run so that another process can kill this one in the
// middle: the settings file, the saved list, an M3U file or the probe cache, written
// over and over between two versions, or held between writing the temporary file and
// moving it.
//
//   crash_writer settings|savedlist|m3u|probecache WORK ENTRIES READY PAUSED loop|pause
//
// Before READY is signalled, WORK holds old.ref and new.ref (the two versions, each
// written whole by the writer), target.txt (the file's path) and cycle.txt (how many
// milliseconds one write took); the file itself holds the old version. Then, with loop,
// the versions are written in turn until the process is killed; with pause, the new one
// is written up to the move, PAUSED is signalled and the process waits to be killed.
// ENTRIES is the number of rows of the playlist (the list modes) or of cached files.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "lists/list_panel.h"
#include "lists/probe_cache_file.h"
#include "platform/replace_file.h"
#include "platform/text_util.h"
#include "settings/settings.h"
#include "tests/ui/ui_app.h"

namespace {

HANDLE paused;

void holdBeforeTheMove(const char*, const char*) {
    SetEvent(paused);
    Sleep(INFINITE);
}

void writeText(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::exit(3);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Writes one version; the settings and the playlist rows carry it.
using WriteVersion = std::function<void(bool newer)>;

int run(const std::string& work, const std::string& target, const WriteVersion& write, const char* ready,
        bool pause) {
    DWORD started = GetTickCount();
    write(true);
    DWORD took = GetTickCount() - started;
    if (!CopyFileA(target.c_str(), (work + "\\new.ref").c_str(), FALSE)) return 3;
    write(false);
    if (!CopyFileA(target.c_str(), (work + "\\old.ref").c_str(), FALSE)) return 3;
    writeText(work + "\\target.txt", target);
    writeText(work + "\\cycle.txt", std::to_string(took));
    if (pause) setReplaceFilePauseForTests(holdBeforeTheMove);
    SetEvent(OpenEventA(EVENT_MODIFY_STATE, FALSE, ready));
    for (bool newer = true;; newer = !newer) {
        write(newer);
        if (pause) return 4;  // the pause never came
    }
}

std::string savedList(const std::string& song, int entries) {
    std::string text = "#EXTM3U\r\n";
    for (int i = 0; i < entries; ++i) text += "#EXTINF:1,song.wav\r\n" + song + "\r\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) return 2;
    const std::string mode = argv[1], work = argv[2];
    const int entries = std::atoi(argv[3]);
    const bool pause = std::string(argv[6]) == "pause";
    paused = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[5]);
    if (mode == "settings") {
        Settings settings(work.c_str());
        auto write = [&](bool newer) {
            settings.PX = newer ? -2147483647 : 10;
            std::snprintf(settings.WP, sizeof settings.WP, "%s", newer ? std::string(200, 'w').c_str() : "");
            if (!settings.saveSettings()) std::exit(5);
        };
        return run(work, settings.filePath(), write, argv[4], pause);
    }
    if (mode == "probecache") {
        // The versions differ in how many files they know, and so in their length.
        formats::ProbeCache versions[2] = {formats::ProbeCache(1), formats::ProbeCache(1)};
        for (int v = 0; v < 2; ++v) {
            for (int i = 0; i < entries * (v + 1); ++i) {
                const std::string path = "C:\\Music\\" + std::to_string(i) + ".mp3";
                versions[v].store({path, "", uint64_t(i), 1}, {0x10000, 100.5 + v}, probeCacheToday());
            }
        }
        const std::string target = work + "\\probe.cache";
        auto write = [&](bool newer) {
            if (!writeProbeCacheFile(versions[newer ? 1 : 0], target.c_str())) std::exit(5);
        };
        return run(work, target, write, argv[4], pause);
    }
    if (mode != "savedlist" && mode != "m3u") return 2;
    const std::string song = work + "\\song.wav";
    makeWave(song, 1);
    UiStart start;
    start.savedList = savedList(song, entries);
    UiApp app(work, nullptr, start);
    if (app.result() != 0 || !listPanel->entryAt(listPanel->playlistView, entries - 1)) return 6;
    const std::string target = work + (mode == "m3u" ? "\\list.m3u" : "\\temp.list");
    if (mode == "savedlist") copyText(listPanel->savedListPath, target.c_str());
    // The versions differ in every entry's length, and so in the length of the file.
    auto write = [&](bool newer) {
        for (int row = 0; ListEntry* entry = listPanel->entryAt(listPanel->playlistView, row); ++row)
            entry->seconds = newer ? 100000 + row : 1;
        if (mode == "m3u") {
            listPanel->writePlaylistFile(target.c_str());
        } else {
            listPanel->saveSavedList();
        }
    };
    return run(work, target, write, argv[4], pause);
}
