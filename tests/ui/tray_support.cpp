/*
 * Plays the part of the user and of other programs for the tests. The helpers that act on windows
 * or settings use the global mainWindow, miniWindow and settings, so the program must have been
 * started first. The status window's menu runs on another thread: it is found by that thread's id,
 * read by message and closed by a posted key, while this thread keeps pumping.
 */
#include "tests/ui/tray_support.h"

#include <string>

#include "app/main_window.h"
#include "miniwin/mini_window.h"
#include "tests/ui/ui_app.h"

SongFolder::SongFolder() {
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) makeWave(temp.file(name), 30);
    makeFolder(temp.path(), "sub");
}

OtherProgramsHotkey::OtherProgramsHotkey(UINT modifiers, UINT key)
    : window_(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)),
      held_(RegisterHotKey(window_, 1, modifiers, key) != 0) {}

OtherProgramsHotkey::~OtherProgramsHotkey() {
    release();
    DestroyWindow(window_);
}

void OtherProgramsHotkey::release() {
    if (held_) UnregisterHotKey(window_, 1);
    held_ = false;
}

void minimiseMainWindow() { SendMessageA(mainWindow->mainWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); }

std::unique_ptr<Settings> savedSettings() {
    std::string folder = settings->filePath();
    // Cuts the path at its last backslash, because Settings is constructed from the folder.
    folder.erase(folder.rfind('\\'));
    return std::unique_ptr<Settings>(new Settings(folder.c_str()));
}

namespace {

HWND statusThreadMenu() { return popupMenuOf(GetThreadId(miniWindow->thread)); }

}  // namespace

std::vector<unsigned> statusMenuOpenedBy(const std::function<void()>& action, HWND* foreground) {
    std::vector<unsigned> ids;
    action();
    HWND popup = nullptr;
    if (!pumpUntil([&] { return (popup = statusThreadMenu()) != nullptr; })) return ids;
    if (foreground) *foreground = GetForegroundWindow();
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        // GetMenuItemID gives -1 for an item without an id of its own, which is stored as 0.
        ids.push_back(id == UINT(-1) ? 0 : id);
    }
    // The menu's own loop runs on the status thread and reads the key from there.
    PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    pumpUntil([] { return statusThreadMenu() == nullptr; });
    return ids;
}
