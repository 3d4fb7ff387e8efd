// The player's windows started in-process for the UI tests: the main window and its
// contents, the status window on its thread, the two list views and the Player over the
// shipped libraries (the program folder is the shipped folder), and the song feed's
// plug-in host, with the settings file in a temporary folder. Also the small helpers the
// list tests share: rows as the explorer list shows them, folder trees and WAVE files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lists/list_panel.h"
#include "tests/support/temp_folder.h"

// What start-up finds besides its folders: the program's arguments after its name, and
// the bytes of the saved list, the settings file and the resume point (no file when
// absent). They live in the settings folder, so that no test reads or writes one in the
// shipped folder.
struct UiStart {
    std::vector<std::string> arguments;
    std::optional<std::string> savedList;
    std::optional<std::string> settingsFile;
    std::optional<std::string> resumePoint;
};

class UiApp {
public:
    // Starts everything and lists startDir, as start-up does with the last folder. The
    // program folder is the shipped folder unless another is given.
    explicit UiApp(const std::string& startDir, const char* programDir = nullptr, const UiStart& start = {});
    // Ends it as the exit sequence and shutdown do.
    ~UiApp();
    UiApp(const UiApp&) = delete;
    UiApp& operator=(const UiApp&) = delete;

    // 0 when the lists were made.
    int result() const { return result_; }

    TempFolder settingsFolder;

private:
    int result_;
    std::vector<std::string> arguments_;
    std::vector<char*> argumentPointers_;
};

// Dispatches what is waiting in the thread's queue.
void pumpMessages();
// Pumps until done() or about ten seconds have passed; the result of done().
template <class Done>
bool pumpUntil(Done done) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(10)) {
        pumpMessages();
        if (done()) return true;
    }
    return false;
}

struct Row {
    std::string text;
    int image;
    int type;
    std::string dir;
    std::string name;
    int format;
};
std::vector<Row> explorerRows();
// The explorer row of the entry with this name, or -1.
int rowNamed(const std::string& name);

std::string windowTitle();
std::string titleFor(const std::string& folder);

// The popup menu a thread has open, or null; other tests' menus may be open on the same
// desktop.
HWND popupMenuOf(DWORD thread);
// Runs action, which may open a popup menu, and closes any menu it opened: the ids of
// the menu's items in order (0 for a separator), empty when no menu opened.
std::vector<unsigned> menuOpenedBy(const std::function<void()>& action);
// The foreground window while the last menu of menuOpenedBy was open.
HWND foregroundWhileMenuOpen();

// Selects a row and double-clicks it through the list's own procedure.
void doubleClickRow(HWND view, int row);
void selectRow(HWND view, int row);

// A folder under root (path with backslashes), and an empty file or given bytes.
std::string makeFolder(const std::string& root, const std::string& name);
void makeFile(const std::string& path, const std::string& bytes = "");
// A 16-bit mono WAVE file of silence, at 8,000 Hz unless a rate is given (a low one
// keeps long songs small).
void makeWave(const std::string& path, double seconds, uint32_t rate = 8000);
// A four-channel module of one pattern: one note on a looped sine, 7.68 seconds.
void makeModule(const std::string& path);
