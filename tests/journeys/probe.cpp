// Tells the journeys where things are on the screen; it never steers the player (its
// one message to it is a stranger's, which the player must refuse). Commands:
//   probe window   the main window's client origin and size, then the places of its
//                  controls and texts in client coordinates, as the program lays them
//                  out for that size: "NAME left top right bottom [visible]" (the title
//                  bar's close box among them)
//   probe rows LIST  the rows of list view LIST (1 explorer, 2 playlist) in the main
//                  window's client coordinates: "row INDEX left top right bottom"
//   probe tray     the notification-area icons' area of the taskbar, in screen coordinates
//   probe focus    the class of the foreground window
//   probe stranger PATH  what another program might try: hands PATH to the player as
//                  a second start of it would; exit code 0 when the player took it, 3
//                  when it refused
// Exit code 0, or 2 when the window asked for is not there.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/layout.h"
#include "res/resource_ids.h"

namespace {

void printPlace(const char* name, const RECT& r, int visible = -1) {
    std::printf("%s %ld %ld %ld %ld", name, r.left, r.top, r.right, r.bottom);
    if (visible >= 0) std::printf(" %d", visible);
    std::printf("\n");
}

// A child window's rectangle in its parent's client coordinates.
void printChild(const char* name, HWND parent, HWND child) {
    if (!child) return;
    RECT r = {};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    printPlace(name, r, IsWindowVisible(child) ? 1 : 0);
}

// The title bar's close box, found as the window itself answers for each point.
void printCloseBox(HWND main, POINT origin) {
    RECT frame = {};
    GetWindowRect(main, &frame);
    const int y = frame.top + (origin.y - frame.top) / 2;
    for (int x = frame.right - 1; x > frame.left; --x) {
        if (SendMessageA(main, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
            // The middle of its run of points.
            int left = x;
            while (left > frame.left && SendMessageA(main, WM_NCHITTEST, 0, MAKELPARAM(left - 1, y)) == HTCLOSE) --left;
            std::printf("closebox %ld %ld %ld %ld\n", left - origin.x, y - origin.y, x + 1 - origin.x, y + 1 - origin.y);
            return;
        }
    }
}

int sizeSetting(int clientWidth) { return clientWidth >= 1600 ? 2 : clientWidth >= 1280 ? 1 : 0; }

int printWindow() {
    HWND main = FindWindowA("MUSIC_PLAYER_MAIN", nullptr);
    if (!main || !IsWindowVisible(main)) return 2;
    RECT client = {};
    GetClientRect(main, &client);
    POINT origin = {0, 0};
    ClientToScreen(main, &origin);
    const int w = client.right, h = client.bottom;
    std::printf("origin %ld %ld\nclient %d %d\n", origin.x, origin.y, w, h);
    printCloseBox(main, origin);

    Layout l = {};
    readFrameMetrics(l);
    computeLayoutFor(l, sizeSetting(w), w, h, 0);
    printPlace("status", {0, 0, w, l.topBand});
    const int timeTop = h - ((l.bottomBand - l.timeFontHeight) >> 1) - l.timeFontHeight;
    printPlace("time", {w - l.timeRight, timeTop, w, timeTop + l.timeFontHeight});

    printChild("explorer", main, GetDlgItem(main, 1));
    printChild("playlist", main, GetDlgItem(main, 2));
    printChild("seekbar", main, GetDlgItem(main, 4));
    printChild("volumebar", main, GetDlgItem(main, 5));
    const struct {
        const char* name;
        int id;
    } buttons[] = {{"play", IDC_PLAY}, {"pause", IDC_PAUSE}, {"resume", IDC_RESUME},
                   {"stop", IDC_STOP}, {"next", IDC_NEXT},   {"previous", IDC_PREVIOUS}};
    for (const auto& b : buttons) printChild(b.name, main, GetDlgItem(main, b.id));
    HWND panel = FindWindowExA(main, nullptr, "MUSIC_PLAYER_PLAY", nullptr);
    printChild("panel", main, panel);
    if (panel) {
        // The band the figure walks in, across the panel.
        RECT r = {};
        GetWindowRect(panel, &r);
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
        printPlace("figure", {r.left, r.top + l.stripTop, r.right, r.top + l.stripTop + l.spriteHeight});
        // The value lines under "[Music Name]" and "[Track Time]": lines 1 and 9, after 0
        // and 4 group gaps.
        const auto valueLine = [&](const char* name, int line, int gaps) {
            const int top = r.top + l.panelTextY + line * l.panelLineHeight + gaps * l.panelGroupGap;
            printPlace(name, {r.left + l.panelTextX, top, r.right, top + l.panelLineHeight});
        };
        valueLine("songtitle", 1, 0);
        valueLine("songlength", 9, 4);
    }
    return 0;
}

// A list view answers LVM_GETITEMRECT only with a rectangle in its own process.
int printRows(int list) {
    HWND main = FindWindowA("MUSIC_PLAYER_MAIN", nullptr);
    HWND view = main ? GetDlgItem(main, list) : nullptr;
    if (!view) return 2;
    DWORD pid = 0;
    GetWindowThreadProcessId(view, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return 2;
    void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    const int count = int(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; remote && i < count; ++i) {
        RECT r = {LVIR_BOUNDS, 0, 0, 0};
        SIZE_T done = 0;
        WriteProcessMemory(process, remote, &r, sizeof r, &done);
        if (!SendMessageA(view, LVM_GETITEMRECT, WPARAM(i), LPARAM(remote))) continue;
        ReadProcessMemory(process, remote, &r, sizeof r, &done);
        MapWindowPoints(view, main, reinterpret_cast<POINT*>(&r), 2);
        std::printf("row %d %ld %ld %ld %ld\n", i, r.left, r.top, r.right, r.bottom);
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return 0;
}

int printTray() {
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    if (!tray) return 2;
    RECT r = {};
    GetWindowRect(tray, &r);
    printPlace("taskbar", r);
    return 0;
}

int printFocus() {
    char name[256] = {};
    HWND front = GetForegroundWindow();
    if (front) GetClassNameA(front, name, sizeof name);
    std::printf("%s\n", name);
    return 0;
}

// The hand-over's form: the path and its null, then the empty string that ends the list.
int sendAsStranger(const char* path) {
    HWND main = FindWindowA("MUSIC_PLAYER_MAIN", nullptr);
    HWND sender = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!main || !sender) return 2;
    wchar_t data[MAX_PATH + 1] = {};
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, data, MAX_PATH);
    COPYDATASTRUCT copy = {0x51504631, DWORD((n + 1) * sizeof(wchar_t)), data};
    const LRESULT took = SendMessageW(main, WM_COPYDATA, WPARAM(sender), LPARAM(&copy));
    DestroyWindow(sender);
    return took ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    if (std::strcmp(argv[1], "window") == 0) return printWindow();
    if (std::strcmp(argv[1], "rows") == 0 && argc == 3) return printRows(std::atoi(argv[2]));
    if (std::strcmp(argv[1], "tray") == 0) return printTray();
    if (std::strcmp(argv[1], "focus") == 0) return printFocus();
    if (std::strcmp(argv[1], "stranger") == 0 && argc == 3) return sendAsStranger(argv[2]);
    return 1;
}
