#include "tests/soak/soak.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "app/main_window.h"
#include "engine/include/bass.h"
#include "lists/list_panel.h"
#include "player/player.h"
#include "settings/settings.h"
#include "tests/support/test_paths.h"
#include "tests/ui/ui_app.h"

namespace {

// Short songs, one of each kind the player plays through the audio library.
const char* const kSongs[] = {"player_tone.mp3", "player_tone.mp2", "player_tone.ogg", "player_tone.flac",
                              "player_tone.aiff", "player_short.wav", "player_float.wav", "player_song.mod",
                              "player_song.xm"};

void copySongs(const TempFolder& folder) {
    for (const char* song : kSongs) CopyFileA(fixture(song).c_str(), folder.file(song).c_str(), FALSE);
}

void releaseSeekBarAt(int second) {
    const LPARAM bar = reinterpret_cast<LPARAM>(mainWindow->seekBar);
    SendMessageA(mainWindow->seekBar, TBM_SETPOS, TRUE, second);
    SendMessageA(mainWindow->mainWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, second), bar);
    SendMessageA(mainWindow->mainWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, second), bar);
    SendMessageA(mainWindow->mainWnd, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), bar);
}

int seekBarMaximum() { return int(SendMessageA(mainWindow->seekBar, TBM_GETRANGEMAX, 0, 0)); }

// Lets the song play to its end from its last second; true when the next one started.
bool playToTheEnd() {
    if (seekBarMaximum() > 1) releaseSeekBarAt(seekBarMaximum() - 1);
    const uint32_t sync = player->endSync;
    return pumpUntil([sync] { return player->endSync != sync && player->nowPlaying.state == 1; });
}

// The fewest objects seen over half a second: the audio library and the system take
// and give back a handle now and then, while what leaks stays.
ProcessObjects settledObjects() {
    ProcessObjects fewest = countProcessObjects();
    for (int i = 0; i < 10; ++i) {
        Sleep(50);
        pumpMessages();
        const ProcessObjects now = countProcessObjects();
        fewest = {std::min(fewest.gdi, now.gdi), std::min(fewest.windows, now.windows),
                  std::min(fewest.handles, now.handles)};
    }
    return fewest;
}

// What the process holds with no song loaded (what a song holds while it plays, such as
// its file or its decoder's locks, is its own); the song is then started again.
SoakSample sampleStopped(int change) {
    const int row = listPanel->playingIndex;
    player->stop();
    pumpMessages();
    SoakSample sample = {change, committedPrivateBytes(), settledObjects()};
    doubleClickRow(listPanel->explorerView, row);
    return sample;
}

bool playing() { return player->nowPlaying.state == 1 && listPanel->playingIndex >= 0; }

}  // namespace

const SoakSample* SoakRun::at(int change) const {
    for (const SoakSample& s : samples)
        if (s.change == change) return &s;
    return nullptr;
}

SoakRun runSoak(int changes) {
    SoakRun run;
    TempFolder songs;
    copySongs(songs);
    UiApp app(songs.path());
    if (app.result() != 0) {
        run.failure = "the player did not start";
        return run;
    }
    settings->MP = 1;
    // Each song once, with a seek and its end, before anything is counted: the first of
    // each kind sets up what then stays (a decoder's tables, a lock's event). A lock's
    // event comes the first time two threads meet at it, which the player's own calls
    // may not bring about for many changes: a second thread asks for the position all
    // the while, so the audio library's and its device's locks meet here.
    std::atomic<DWORD> playingChannel{0};
    std::atomic<bool> warmedUp{false};
    std::thread asker([&] {
        while (!warmedUp) BASS_ChannelGetPosition(playingChannel);
    });
    for (const char* song : kSongs) {
        doubleClickRow(listPanel->explorerView, rowNamed(song));
        playingChannel = player->channel;
        releaseSeekBarAt(seekBarMaximum() / 2);
        if (!playToTheEnd()) run.failure = std::string(song) + " did not play to its end";
        playingChannel = player->channel;
    }
    warmedUp = true;
    asker.join();
    doubleClickRow(listPanel->explorerView, rowNamed(kSongs[0]));
    if (!playing()) run.failure = "the first song did not play";
    // Rounds of ten changes of every kind, each followed by a sample.
    for (int change = 1; change <= changes && run.failure.empty(); ++change) {
        switch (change % 10) {
        case 3:
        case 8:
            if (!playToTheEnd()) run.failure = "the song did not end into the next one";
            ++run.ends;
            break;
        case 4:
        case 9:
        case 0:
            listPanel->playPrevious();
            ++run.previouses;
            break;
        case 6:
            releaseSeekBarAt(seekBarMaximum() / 2);
            ++run.seeks;
            [[fallthrough]];
        default:
            listPanel->playNext();
            ++run.nexts;
            break;
        }
        pumpMessages();
        if (run.failure.empty() && !playing()) run.failure = "nothing played after change " + std::to_string(change);
        run.changes = change;
        if (change % 10 == 0) run.samples.push_back(sampleStopped(change));
    }
    player->stop();
    return run;
}
