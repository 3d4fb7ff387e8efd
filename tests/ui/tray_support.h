// What the tray, hotkey, status-window and settings tests share: a folder of songs, a
// hotkey held by another program, minimising as the title bar's button does, the
// settings as the file holds them, and the menu the status window opens on its own
// thread.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "tests/support/temp_folder.h"

// a.wav, b.wav and c.wav, long enough not to end during a test, and a sub-folder.
struct SongFolder {
    SongFolder();
    TempFolder temp;
};

// Stands for another program that holds a hotkey combination while it lives.
class OtherProgramsHotkey {
public:
    OtherProgramsHotkey(UINT modifiers, UINT key);
    ~OtherProgramsHotkey();
    OtherProgramsHotkey(const OtherProgramsHotkey&) = delete;
    OtherProgramsHotkey& operator=(const OtherProgramsHotkey&) = delete;

    // False when the combination was taken already.
    bool held() const { return held_; }
    void release();

private:
    HWND window_;
    bool held_;
};

// The minimise button of the title bar.
void minimiseMainWindow();

// The settings file of the running test read back as the next start would read it.
std::unique_ptr<Settings> savedSettings();

// Runs action, which makes the status window open a popup menu on its own thread; the
// ids of the menu's items (0 for a separator), empty when none opened. The menu is
// closed again; foreground, when given, is the foreground window while it was open.
std::vector<unsigned> statusMenuOpenedBy(const std::function<void()>& action, HWND* foreground = nullptr);
