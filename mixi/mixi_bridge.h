// The host of the song feed's plug-in: a thread of its own with an invisible window,
// the plug-in "mixi_plugin\\gen_mixi_for_winamp.dll" beside the program loaded into
// it, and the answers to the plug-in's questions about the playing song.
//
// The main thread publishes the song, the feed's switch and the host window's title;
// the host thread answers from copies of them, so neither ever waits for the other
// while holding a lock, and the main thread never waits for the plug-in. At shutdown
// the host ends before anything it reads is deleted.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "mixi/locked_copy.h"
#include "mixi/plugin_record.h"
#include "mixi/song_snapshot.h"

class MixiBridge {
public:
    MixiBridge() = default;
    ~MixiBridge();
    MixiBridge(const MixiBridge&) = delete;
    MixiBridge& operator=(const MixiBridge&) = delete;

    // Starts the host thread, with the window class on instance and the plug-in and the
    // dummy file found in exeDir. Always 0: the program runs without the feed.
    int startPluginHost(HINSTANCE instance, const char* exeDir);

    // Main thread: the song the answers are about.
    void publishSong(const SongSnapshot& song) { song_.publish(song); }
    // Main thread: MI as the answers follow it; while it is off every answer is 0.
    void switchFeed(bool on) { feedOn_ = on; }
    // Main thread: the host window's title, taken by the host thread when it is free.
    void setHostTitle(const char* text);

    // Shutdown: every answer is 0 from now on, the plug-in's quit is called while its
    // window still exists (or while its init still runs, which it is to cut short),
    // then the thread ends and the library is released. Each wait is bounded. False
    // when the thread did not end: the bridge must then be left to the process's end.
    bool endHost();

    std::atomic<HWND> hostWnd{nullptr};
    HANDLE thread = nullptr;
    HMODULE pluginModule = nullptr;
    GeneralPurposePlugin* pluginRecord = nullptr;
    char dummyPath[260] = {};
    // 1 once the plug-in's init was called: the settings dialog then offers the feed.
    std::atomic<uint8_t> pluginReady{0};

private:
    struct Title {
        char text[260];
    };

    static DWORD WINAPI hostThreadMain(void* bridge);
    static LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // 0 when the plug-in runs, 1 otherwise.
    int loadPlugin(HWND window);
    LRESULT answer(WPARAM argument, LPARAM code);
    void takeTitle(HWND window);

    HINSTANCE instance_ = nullptr;
    char exeDir_[260] = {};
    // Set once the host's start is over, whether or not the plug-in runs.
    HANDLE started_ = nullptr;
    std::atomic<bool> quiesced_{false};
    std::atomic<bool> feedOn_{false};
    // Set just before the plug-in's init is called, its record then filled in.
    std::atomic<bool> initCalled_{false};
    LockedCopy<SongSnapshot> song_;
    LockedCopy<Title> title_;
};

extern MixiBridge* mixiBridge;
