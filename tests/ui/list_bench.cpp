// Benchmark of the explorer list and the playlist: listing a folder of 10,000 files,
// entering and leaving it through its rows as a user does, and reading (with the probe
// cache cold and warm) and writing an M3U file of 10,000 songs on disk. Prints figures;
// asserts nothing.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "lists/list_panel.h"
#include "lists/row_search.h"
#include "tests/ui/ui_app.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kRounds = 5;

double nowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// Each round runs setup untimed, then times step.
template <class Setup, class Step>
std::vector<double> timeRounds(Setup setup, Step step) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        setup();
        const double start = nowMs();
        step();
        times.push_back(nowMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times;
}

void report(const char* what, const std::vector<double>& times) {
    std::printf("listing: %-44s median %8.1f ms  min %8.1f ms  max %8.1f ms\n", what, times[times.size() / 2],
                times.front(), times.back());
}

}  // namespace

int main() {
    TempFolder temp;
    const std::string big = makeFolder(temp.path(), "big");
    // Mostly playable names, some playlists and other files, as a music folder holds.
    const char* extensions[] = {".mp3", ".ogg", ".wav", ".m3u", ".txt", ".xm", ".jpg", ".mid"};
    for (int i = 0; i < kFiles; ++i) {
        makeFile(big + "\\" + std::to_string(100000 + i) + extensions[i % 8], "not read by the listing");
    }

    UiApp app(temp.path());
    if (app.result() != 0) {
        std::printf("listing: the lists could not be made (%d)\n", app.result());
        return 1;
    }
    if (listPanel->enterFolder(big.c_str()) != 0) return 1;

    // Each round starts from the folder its step leaves.
    auto show = [](const std::string& folder) {
        return [folder] {
            listPanel->enterFolder(folder.c_str());
            ListPanel::hideList(listPanel->explorerView);
            listPanel->clearExplorer();
            listPanel->listFolder();
            ListPanel::showList(listPanel->explorerView);
        };
    };
    auto nothing = [] {};
    auto enterBig = [] { doubleClickRow(listPanel->explorerView, rowNamed("big")); };
    auto leaveBig = [] { doubleClickRow(listPanel->explorerView, 0); };

    report("list a folder of 10,000 files", timeRounds(nothing, show(big)));
    std::printf("listing: rows shown %d (the parent row and the listed files)\n",
                ListView_GetItemCount(listPanel->explorerView));
    report("enter it by its row (from its parent)", timeRounds(show(temp.path()), enterBig));
    std::printf("listing: folder shown after entering: %s\n", listPanel->currentDir);
    report("leave it by its parent row", timeRounds(show(big), leaveBig));
    std::printf("listing: folder shown after leaving: %s\n", listPanel->currentDir);

    // FLAC files may hold a cue sheet: the listing opens those large enough to be an
    // album's image. These are small, as a folder of songs holds.
    const std::string flacs = makeFolder(temp.path(), "flacs");
    std::string streamInfo = std::string("fLaC\x80\0\0\x22", 8) + std::string(34, '\0');
    streamInfo[8 + 10] = '\x0A';  // 44,100 Hz, stereo, 16 bits
    streamInfo[8 + 11] = '\xC4';
    streamInfo[8 + 12] = '\x42';
    streamInfo[8 + 13] = '\xF0';
    for (int i = 0; i < kFiles; ++i) makeFile(flacs + "\\" + std::to_string(100000 + i) + ".flac", streamInfo);
    report("list a folder of 10,000 FLAC files", timeRounds(nothing, show(flacs)));

    // Every entry is looked up on disk and probed, its length read from the file.
    const std::string songs = makeFolder(temp.path(), "songs");
    std::string text = "#EXTM3U\r\n";
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "song" + std::to_string(100000 + i) + ".wav";
        makeWave(songs + "\\" + name, 0.01);
        text += "#EXTINF:0," + name + "\r\n" + songs + "\\" + name + "\r\n";
    }
    const std::string list = temp.file("songs.m3u");
    makeFile(list, text);
    auto emptyPlaylist = [] { listPanel->clearPlaylist(mainWindow->mainWnd); };
    // Cold: no probe cache, as at the first start; warm: every song known to it.
    auto emptyPlaylistAndCache = [&emptyPlaylist] {
        emptyPlaylist();
        delete listPanel->probeCache;
        listPanel->probeCache = nullptr;
    };
    auto read = [&list] { listPanel->readPlaylistFile(list.c_str(), "songs.m3u"); };
    const std::vector<double> coldReads = timeRounds(emptyPlaylistAndCache, read);
    report("read an M3U file of 10,000 songs, cache cold", coldReads);
    const std::vector<double> reads = timeRounds(emptyPlaylist, read);
    report("read it again, cache warm", reads);
    // The same text as a UTF-8 list: each path is turned into wide text and back.
    const std::string utf8List = temp.file("songs.m3u8");
    makeFile(utf8List, text);
    report("read it as a UTF-8 list (.m3u8), cache warm", timeRounds(emptyPlaylist, [&utf8List] {
               listPanel->readPlaylistFile(utf8List.c_str(), "songs.m3u8");
           }));
    std::printf("listing: rows read %d, %.0f entries a second cold, %.0f warm (medians)\n",
                listPanel->playlistCount(), listPanel->playlistCount() * 1000.0 / coldReads[coldReads.size() / 2],
                listPanel->playlistCount() * 1000.0 / reads[reads.size() / 2]);
    // Finding by typing, the whole list looked through: the find box's text held only by
    // the last row, and a letter that starts no row.
    HWND view = listPanel->playlistView;
    listPanel->openFindBox(mainWindow->mainWnd);
    HWND edit = listPanel->findBox.edit();
    report("find a text only the last of 10,000 rows holds", timeRounds([view] { selectRow(view, 0); },
                                                                          [edit] { SetWindowTextA(edit, "109999"); }));
    std::printf("listing: row found %d\n", ListView_GetNextItem(view, -1, LVNI_SELECTED));
    listPanel->findBox.close();
    // A pause first, so that each letter starts afresh.
    report("type a letter that starts none of 10,000 rows",
           timeRounds([] { Sleep(TypeAhead::kPauseMs + 50); }, [view] { SendMessageA(view, WM_CHAR, 'x', 0); }));
    // The same 10,000 songs as a folder dropped on the window: the time until the last
    // is in, and the longest the window went without taking a message meanwhile.
    listPanel->clearPlaylist(mainWindow->mainWnd);
    const double added = nowMs();
    listPanel->queueAddedFile(songs.c_str(), true);
    listPanel->startAdding(mainWindow->mainWnd, -1);
    double longest = nowMs() - added;
    while (listPanel->addingFiles()) {
        MSG m;
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) continue;
        const double start = nowMs();
        DispatchMessageA(&m);
        longest = std::max(longest, nowMs() - start);
    }
    std::printf("listing: add a folder of 10,000 songs          %8.1f ms, %d rows, longest stall %.1f ms\n",
                nowMs() - added, listPanel->playlistCount(), longest);
    const std::string written = temp.file("written.m3u");
    report("write it", timeRounds(nothing, [&written] { listPanel->writePlaylistFile(written.c_str()); }));
    // By the files' long names, asked of the system for each.
    const std::string writtenUtf8 = temp.file("written.m3u8");
    report("write it as a UTF-8 list (.m3u8)",
           timeRounds(nothing, [&writtenUtf8] { listPanel->writePlaylistFile(writtenUtf8.c_str()); }));
    return 0;
}
