// A second process that steers the running player through its notification-area icon,
// its hotkeys and its status window, for the end-to-end tests. Commands:
//   tray_driver state             prints the main window's, the strip's and the icon's state
//   tray_driver hotkey ID         the system's report of hotkey ID to the main window
//   tray_driver move-strip X Y    drags the status window to X, Y
//   tray_driver strip-exit        the status window's menu command "終了(&X)"
// Exit code 0 on success, 2 when the player's windows are not there.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND mainWindow() { return FindWindowA("MUSIC_PLAYER_MAIN", nullptr); }
HWND strip() { return FindWindowA("MUSIC_MINIWIN", nullptr); }

// The shell answers a change to an icon only while the icon is there.
bool hasIcon(HWND window) {
    NOTIFYICONDATAA probe = {};
    probe.cbSize = NOTIFYICONDATAA_V1_SIZE;
    probe.hWnd = window;
    probe.uID = 0;
    return Shell_NotifyIconA(NIM_MODIFY, &probe) != FALSE;
}

void printState(HWND main, HWND status) {
    RECT r = {};
    GetWindowRect(status, &r);
    std::printf("main_visible=%d\nmain_iconic=%d\n", IsWindowVisible(main) ? 1 : 0, IsIconic(main) ? 1 : 0);
    std::printf("strip_visible=%d\nstrip=%ld %ld %ld %ld\n", IsWindowVisible(status) ? 1 : 0, r.left, r.top,
                r.right, r.bottom);
    std::printf("icon=%d\n", hasIcon(main) ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    HWND main = mainWindow(), status = strip();
    if (!main || !status) return 2;
    const char* command = argv[1];
    if (std::strcmp(command, "state") == 0) {
        printState(main, status);
        return 0;
    }
    if (std::strcmp(command, "hotkey") == 0 && argc == 3) {
        PostMessageA(main, WM_HOTKEY, WPARAM(std::strtoul(argv[2], nullptr, 10)), 0);
        return 0;
    }
    if (std::strcmp(command, "move-strip") == 0 && argc == 4) {
        SetWindowPos(status, nullptr, std::atoi(argv[2]), std::atoi(argv[3]), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (std::strcmp(command, "strip-exit") == 0) {
        PostMessageA(status, WM_COMMAND, 8, 0);
        return 0;
    }
    return 1;
}
