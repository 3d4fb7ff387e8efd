// Benchmark of playback in the player's real windows on the silent device: the time from
// the seek bar's release to the new position being heard, and from the end of a song to
// the next one being heard. Prints figures; asserts nothing.
//   playback_bench SEEK_FILE... -- SONG_FILE...
// Each SEEK_FILE is played and seeked to places all over it; the SONG_FILEs are copied
// into one folder and played through the explorer list in repeat mode, each seeked to
// its last second so that the changes come quickly, without and with gapless playback,
// and both again with loudness normalisation (track gain: the songs' tags are read and
// their streams scaled).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "engine/include/bass.h"
#include "player/player.h"
#include "settings/settings.h"
#include "tests/ui/ui_app.h"

namespace {

constexpr int kSeeks = 24;
constexpr int kChanges = 12;

double nowMs() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// Dispatches the main thread's messages, asking done() between them without pause, until
// it holds or the timeout has passed.
template <class Done>
bool spinUntil(Done done, double timeoutMs = 10000) {
    const double start = nowMs();
    while (nowMs() - start < timeoutMs) {
        if (done()) return true;
        pumpMessages();
    }
    return false;
}

double heardSeconds(uint32_t channel) {
    const QWORD bytes = BASS_ChannelGetPosition(channel);
    return bytes == QWORD(-1) ? -1 : BASS_ChannelBytes2Seconds(channel, bytes);
}

// When the channel began to be heard from `second`, reckoned back by the clock from how
// far it has got (the silent device plays in real time); 0 while it is not heard yet.
double heardFrom(uint32_t channel, double second) {
    const double at = heardSeconds(channel);
    const double now = nowMs();
    return at > second && at < second + 1 ? now - (at - second) * 1000 : 0;
}

// What the seek bar sends the main window while the user drags its thumb to `second`,
// and what it sends when the thumb is let go there.
void dragSeekBarTo(int second) {
    HWND bar = mainWindow->seekBar;
    SendMessageA(bar, TBM_SETPOS, TRUE, second);
    SendMessageA(mainWindow->mainWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, second), reinterpret_cast<LPARAM>(bar));
    pumpMessages();
}

void releaseSeekBarAt(int second) {
    const LPARAM from = reinterpret_cast<LPARAM>(mainWindow->seekBar);
    SendMessageA(mainWindow->mainWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, second), from);
    SendMessageA(mainWindow->mainWnd, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), from);
}

struct Times {
    std::vector<double> ms;
    int failed = 0;
};

void report(const char* key, const char* what, Times& t) {
    if (t.ms.empty()) {
        std::printf("playback: %s: none measured (%d failed)\n", what, t.failed);
        return;
    }
    std::sort(t.ms.begin(), t.ms.end());
    std::printf("playback: %-46s median %7.2f ms  max %7.2f ms  (%zu, %d failed)\n", what, t.ms[t.ms.size() / 2],
                t.ms.back(), t.ms.size(), t.failed);
    std::printf("figure %s median_ms=%.3f max_ms=%.3f\n", key, t.ms[t.ms.size() / 2], t.ms.back());
}

std::string fileName(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// Seeks forwards and backwards over the whole song: the new place is heard from the
// moment the position began to move on from where the seek put it.
Times seekFigures(const std::string& path) {
    Times t;
    TempFolder folder;
    const std::string name = fileName(path);
    CopyFileA(path.c_str(), folder.file(name.c_str()).c_str(), FALSE);
    UiApp app(folder.path());
    if (app.result() != 0 || rowNamed(name) < 0) return t;
    doubleClickRow(listPanel->explorerView, rowNamed(name));
    const int length = int(SendMessageA(mainWindow->seekBar, TBM_GETRANGEMAX, 0, 0));
    if (player->nowPlaying.state != 1 || length < 20) return t;
    for (int i = 0; i < kSeeks; ++i) {
        // Spread over the song, alternately far ahead and far back.
        const int second = (i % 2 ? i : kSeeks - i) * (length - 10) / kSeeks + 5;
        spinUntil([] { return false; }, 150);
        const uint32_t channel = player->channel;
        dragSeekBarTo(second);
        const double start = nowMs();
        releaseSeekBarAt(second);
        double heard = 0;
        spinUntil([&] { return (heard = heardFrom(channel, second)) != 0; });
        if (heard) {
            t.ms.push_back(heard - start);
        } else {
            ++t.failed;
        }
    }
    return t;
}

// Each song is let go at its last second; its end is when the device has played its
// last frame (reckoned from the last position seen before, by the clock), and the next
// one is heard from the moment its position began to move from 0. With gapless playback
// the next song was queued before the end.
Times trackChangeFigures(const std::vector<std::string>& songs, bool gapless, bool loudness) {
    Times t;
    TempFolder folder;
    for (const std::string& song : songs) CopyFileA(song.c_str(), folder.file(fileName(song).c_str()).c_str(), FALSE);
    UiApp app(folder.path());
    if (app.result() != 0 || songs.empty() || rowNamed(fileName(songs[0])) < 0) return t;
    settings->MP = 1;
    settings->GP = gapless ? 1 : 0;
    settings->RG = loudness ? kLoudnessTrack : kLoudnessOff;
    doubleClickRow(listPanel->explorerView, rowNamed(fileName(songs[0])));
    for (int i = 0; i < kChanges && player->nowPlaying.state == 1; ++i) {
        const uint32_t old = player->channel;
        const int length = int(SendMessageA(mainWindow->seekBar, TBM_GETRANGEMAX, 0, 0));
        spinUntil([old] { return heardSeconds(old) > 0; });
        dragSeekBarTo(length - 1);
        releaseSeekBarAt(length - 1);
        const double total = BASS_ChannelBytes2Seconds(old, BASS_ChannelGetLength(old));
        double end = 0, heard = 0;
        spinUntil([&] {
            if (player->channel == old) {
                // Once all is played the position stays at the end: the estimate stands.
                const double at = heardSeconds(old);
                if (at >= 0 && at < total) end = nowMs() + (total - at) * 1000;
                return false;
            }
            return player->channel != 0 && (heard = heardFrom(player->channel, 0)) != 0;
        });
        if (heard && end > 0) {
            t.ms.push_back(heard - end);
        } else {
            ++t.failed;
        }
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> seekFiles, songs;
    bool afterMark = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            afterMark = true;
        } else {
            (afterMark ? songs : seekFiles).push_back(argv[i]);
        }
    }
    for (const std::string& file : seekFiles) {
        Times t = seekFigures(file);
        const std::string what = "seek in " + fileName(file) + ", release to heard";
        report(("seek:" + fileName(file)).c_str(), what.c_str(), t);
    }
    if (!songs.empty()) {
        struct Variant {
            const char* key;
            const char* what;
            bool gapless, loudness;
        };
        for (const Variant& v : {Variant{"track-change", "end of a song to the next one heard", false, false},
                                 Variant{"track-change:gapless", "the same with gapless playback", true, false},
                                 Variant{"track-change:loudness", "the same with loudness normalisation", false, true},
                                 Variant{"track-change:gapless+loudness", "with both", true, true}}) {
            Times t = trackChangeFigures(songs, v.gapless, v.loudness);
            report(v.key, v.what, t);
        }
    }
    return 0;
}
