// The world a Player starts in, made by the test: a temporary program folder (exeDir)
// that holds the libraries the player loads from it, default settings, a plain main
// window of the program's class with its two trackbars, and the list owner. The audio
// library itself is the one the test program was linked against.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "tests/support/temp_folder.h"
#include "player/player.h"

class PlayerHarness {
public:
    // windowSize: the setting WS (0 800x450, 1 1280x720, 2 1600x900).
    explicit PlayerHarness(int windowSize = 0);
    ~PlayerHarness();
    PlayerHarness(const PlayerHarness&) = delete;
    PlayerHarness& operator=(const PlayerHarness&) = delete;

    // Copies the shipped tag library (and, when asked, the FLAC plug-in) into the
    // program folder.
    void installLibraries(bool flacPlugin = false);
    // Copies a file into the program folder's "bass_plugin" under the given name.
    void installPlugin(const std::string& from, const char* name);
    int startUp();

    // Handles the thread's messages until done() holds or timeoutMs have passed.
    bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);
    void pumpFor(DWORD ms);

    // A block for a fixture as the list owner would pass it.
    static FileInfoBlock blockFor(const std::string& path, int32_t fileFormat);

    Player& p() { return *player; }
    TempFolder program;
};
