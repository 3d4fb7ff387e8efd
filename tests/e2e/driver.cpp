// A second process that looks at and steers the running player for the end-to-end
// tests, which run on Linux and call it through Wine. Commands:
//   driver window TIMEOUT_MS   waits for the main window to be ready (its message loop
//                              answers and nothing is left to paint), prints what it
//                              looks like
//   driver hotkeys TIMEOUT_MS WORD...
//                              for each hotkey word (the settings' form: modifier flags
//                              in the high byte, the key in the low), "WORD taken" or
//                              "WORD free": whether another program holds the key
//   driver close TIMEOUT_MS    asks the main window to close, waits until it is gone
//   driver playlist TIMEOUT_MS the playlist's rows and whether (and how long) a song plays
//   driver row TIMEOUT_MS N    where the playlist's row N is on the screen, for a click
//   driver launch TIMEOUT_MS [--play SECONDS] PROGRAM [ARGUMENTS...]
//                              starts the program, prints how long until its window is
//                              shown with both lists filled and its private bytes then,
//                              and closes it again (with the time closing took); with
//                              --play, first waits for a song to play and prints the
//                              private bytes after SECONDS of it
//   driver pause TIMEOUT_MS    waits for a song to play, presses pause
//   driver seek TIMEOUT_MS S   waits for a song to play, lets the seek bar go at S seconds
//                              (both print sent_ms=, the system time in ms since 1970
//                              just before the command is posted)
// Exit code 0 on success, 2 when the window did not appear (or did not go).
#include <windows.h>
#include <commctrl.h>
#define PSAPI_VERSION 2
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND findMainWindow() {
    HWND window = FindWindowA("MUSIC_PLAYER_MAIN", nullptr);
    return window && IsWindowVisible(window) ? window : nullptr;
}

HWND waitForWindow(DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = findMainWindow()) return window;
        if (GetTickCount() - start > timeoutMs) return nullptr;
        Sleep(50);
    }
}

BOOL CALLBACK findUnpainted(HWND child, LPARAM found) {
    if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// Start-up shows the window before it sets the title and adds the tray icon: it is
// ready once its message loop answers and neither it nor a child has anything left to
// paint.
bool waitUntilReady(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &answer)) {
            bool unpainted = GetUpdateRect(window, nullptr, FALSE) != FALSE;
            if (!unpainted) EnumChildWindows(window, findUnpainted, reinterpret_cast<LPARAM>(&unpainted));
            if (!unpainted) return true;
        }
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(20);
    }
}

// The key a hotkey word names is free when a window of this program can register it.
int printHotkeys(int count, char** words) {
    HWND own = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!own) return 2;
    for (int i = 0; i < count; ++i) {
        const unsigned long word = std::strtoul(words[i], nullptr, 0);
        const unsigned flags = word >> 8;
        UINT modifiers = 0;
        if (flags & HOTKEYF_ALT) modifiers |= MOD_ALT;
        if (flags & HOTKEYF_CONTROL) modifiers |= MOD_CONTROL;
        if (flags & HOTKEYF_SHIFT) modifiers |= MOD_SHIFT;
        const bool free = RegisterHotKey(own, 1, modifiers, word & 0xFF) != FALSE;
        if (free) UnregisterHotKey(own, 1);
        std::printf("%s %s\n", words[i], free ? "free" : "taken");
    }
    DestroyWindow(own);
    return 0;
}

void printWindow(HWND window) {
    char title[260] = {};
    GetWindowTextA(window, title, sizeof title);
    std::printf("title=");
    for (const char* p = title; *p; ++p) std::printf("%02x", unsigned(static_cast<unsigned char>(*p)));
    std::printf("\n");
    RECT client, frame;
    GetClientRect(window, &client);
    GetWindowRect(window, &frame);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    std::printf("client=%ld %ld\n", client.right - client.left, client.bottom - client.top);
    std::printf("client_origin=%ld %ld\n", origin.x, origin.y);
    std::printf("frame=%ld %ld %ld %ld\n", frame.left, frame.top, frame.right, frame.bottom);
}

constexpr int kPlaylistId = 2;
constexpr int kSeekBarId = 4;

void printHex(const char* text) {
    for (const char* p = text; *p; ++p) std::printf("%02x", unsigned(static_cast<unsigned char>(*p)));
}

// The list view lives in the player's process: the item and its text are read through
// a buffer there.
bool readItemText(HANDLE process, char* remote, HWND view, int row, int column, char (&out)[260]) {
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = remote + sizeof item;
    item.cchTextMax = sizeof out;
    SIZE_T done = 0;
    out[0] = '\0';
    if (!WriteProcessMemory(process, remote, &item, sizeof item, &done)) return false;
    SendMessageA(view, LVM_GETITEMTEXTA, WPARAM(row), LPARAM(remote));
    if (!ReadProcessMemory(process, remote + sizeof item, out, sizeof out, &done)) return false;
    out[sizeof out - 1] = '\0';
    return true;
}

// The main window is shown before the lists are filled; the playlist answers once
// start-up is over and the message loop runs. Its row count, or -1.
int waitForFilledPlaylist(HWND window, DWORD timeoutMs, HWND& view) {
    const DWORD start = GetTickCount();
    while (!(view = GetDlgItem(window, kPlaylistId))) {
        if (GetTickCount() - start > timeoutMs) return -1;
        Sleep(1);
    }
    // A long reading answers on its way, with the list hidden until it is filled.
    for (;;) {
        DWORD_PTR rows = 0;
        if (!SendMessageTimeoutA(view, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, timeoutMs, &rows)) return -1;
        if (IsWindowVisible(view)) return int(rows);
        if (GetTickCount() - start > timeoutMs) return -1;
        Sleep(1);
    }
}

// rows=N, then row=TEXT LENGTH per row (hex), then playing=0|1 and seek_max=SECONDS.
int printPlaylist(HWND window, DWORD timeoutMs) {
    HWND view = nullptr;
    const int rows = waitForFilledPlaylist(window, timeoutMs, view);
    HWND seekBar = GetDlgItem(window, kSeekBarId);
    if (rows < 0 || !seekBar) return 2;
    DWORD id = 0;
    GetWindowThreadProcessId(view, &id);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (!process) return 2;
    char* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
    std::printf("rows=%d\n", rows);
    for (int row = 0; remote && row < rows; ++row) {
        char text[260], length[260];
        readItemText(process, remote, view, row, 0, text);
        readItemText(process, remote, view, row, 1, length);
        std::printf("row=");
        printHex(text);
        std::printf(" ");
        printHex(length);
        std::printf("\n");
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    // The seek bar is enabled while a song plays, its range the song's length.
    std::printf("playing=%d\n", IsWindowEnabled(seekBar) ? 1 : 0);
    std::printf("seek_max=%ld\n", long(SendMessageA(seekBar, TBM_GETRANGEMAX, 0, 0)));
    return 0;
}

// point=X Y: the middle of the row's label on the screen.
int printRowPoint(HWND window, DWORD timeoutMs, int row) {
    HWND view = nullptr;
    if (waitForFilledPlaylist(window, timeoutMs, view) <= row) return 2;
    DWORD id = 0;
    GetWindowThreadProcessId(view, &id);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (!process) return 2;
    RECT rect = {LVIR_LABEL, 0, 0, 0};
    SIZE_T done = 0;
    void* remote = VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
    bool read = remote && WriteProcessMemory(process, remote, &rect, sizeof rect, &done) &&
                SendMessageA(view, LVM_GETITEMRECT, WPARAM(row), LPARAM(remote)) &&
                ReadProcessMemory(process, remote, &rect, sizeof rect, &done);
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    if (!read) return 2;
    POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(view, &middle);
    std::printf("point=%ld %ld\n", middle.x, middle.y);
    return 0;
}

double nowMs() {
    LARGE_INTEGER frequency, t;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// From when the seek bar is enabled (a song plays) for the given time, announced by a
// line "playing" at its start (Wine tells one process nothing of another's CPU time: the
// caller reads it from the system then); false when no song played, or it stopped before
// the time was up.
bool measurePlaying(HANDLE process, HWND window, double seconds, DWORD timeoutMs) {
    HWND seekBar = GetDlgItem(window, kSeekBarId);
    const DWORD start = GetTickCount();
    while (!seekBar || !IsWindowEnabled(seekBar)) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(10);
    }
    std::printf("playing\n");
    std::fflush(stdout);
    const double wallStart = nowMs();
    Sleep(DWORD(seconds * 1000));
    const double wall = (nowMs() - wallStart) / 1000;
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process, &memory, sizeof memory);
    if (!IsWindowEnabled(seekBar)) return false;
    std::printf("play_seconds=%.2f private_bytes=%lu peak_private_bytes=%lu\n", wall,
                static_cast<unsigned long>(memory.PagefileUsage), static_cast<unsigned long>(memory.PeakPagefileUsage));
    std::fflush(stdout);
    return true;
}

int launch(DWORD timeoutMs, int argc, char** argv) {
    double playSeconds = 0;
    if (argc > 2 && std::strcmp(argv[0], "--play") == 0) {
        playSeconds = std::strtod(argv[1], nullptr);
        argc -= 2;
        argv += 2;
    }
    std::string line = std::string("\"") + argv[0] + "\"";
    for (int i = 1; i < argc; ++i) line += std::string(" \"") + argv[i] + "\"";
    std::string folder = argv[0];
    folder.resize(folder.find_last_of('\\') + 1);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    const double start = nowMs();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info)) {
        return 2;
    }
    HWND window = waitForWindow(timeoutMs);
    HWND view = nullptr;
    const int rows = window ? waitForFilledPlaylist(window, timeoutMs, view) : -1;
    const bool answered = rows >= 0;
    const double elapsed = nowMs() - start;
    // The commit charge: the process's private bytes (Wine fills no PrivateUsage).
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(info.hProcess, &memory, sizeof memory);
    auto printStartup = [&](const char* closing) {
        std::printf("startup_ms=%.1f rows=%d private_bytes=%lu working_set=%lu%s\n", elapsed, rows,
                    static_cast<unsigned long>(memory.PagefileUsage), static_cast<unsigned long>(memory.WorkingSetSize),
                    closing);
        std::fflush(stdout);
    };
    if (answered && playSeconds > 0) printStartup("");
    const bool played = !answered || playSeconds <= 0 || measurePlaying(info.hProcess, window, playSeconds, timeoutMs);
    // Closing writes the saved list and what the program keeps beside it.
    const double closing = nowMs();
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    const bool ended = WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (answered && playSeconds <= 0) {
        char closeText[32];
        std::snprintf(closeText, sizeof closeText, " close_ms=%.1f", nowMs() - closing);
        printStartup(closeText);
    }
    if (!ended) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return answered && played && ended ? 0 : 2;
}

// The system time, which is the host's under Wine: comparable with a Linux clock.
double unixMs() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const ULONGLONG ticks = (ULONGLONG(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return double(ticks - 116444736000000000ULL) / 10000.0;
}

constexpr WORD kPauseCommand = 123;  // the pause button

// Pause or seek, posted as the button or the seek bar would.
int steer(HWND window, DWORD timeoutMs, const char* what, const char* argument) {
    HWND seekBar = GetDlgItem(window, kSeekBarId);
    const DWORD start = GetTickCount();
    while (!seekBar || !IsWindowEnabled(seekBar)) {
        if (GetTickCount() - start > timeoutMs) return 2;
        Sleep(10);
    }
    if (std::strcmp(what, "pause") == 0) {
        std::printf("sent_ms=%.1f\n", unixMs());
        PostMessageA(window, WM_COMMAND, kPauseCommand, 0);
        return 0;
    }
    if (!argument) return 1;
    SendMessageA(seekBar, TBM_SETPOS, TRUE, std::strtol(argument, nullptr, 10));
    std::printf("sent_ms=%.1f\n", unixMs());
    PostMessageA(window, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(seekBar));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 1;
    const DWORD timeoutMs = DWORD(std::strtoul(argv[2], nullptr, 10));
    if (std::strcmp(argv[1], "launch") == 0) return argc > 3 ? launch(timeoutMs, argc - 3, argv + 3) : 1;
    if (std::strcmp(argv[1], "hotkeys") == 0) return printHotkeys(argc - 3, argv + 3);
    HWND window = waitForWindow(timeoutMs);
    if (!window) return 2;
    if (std::strcmp(argv[1], "window") == 0) {
        if (!waitUntilReady(window, timeoutMs)) return 2;
        printWindow(window);
        return 0;
    }
    if (std::strcmp(argv[1], "playlist") == 0) return printPlaylist(window, timeoutMs);
    if (std::strcmp(argv[1], "row") == 0 && argc > 3) return printRowPoint(window, timeoutMs, std::atoi(argv[3]));
    if (std::strcmp(argv[1], "pause") == 0 || std::strcmp(argv[1], "seek") == 0)
        return steer(window, timeoutMs, argv[1], argc > 3 ? argv[3] : nullptr);
    if (std::strcmp(argv[1], "close") == 0) {
        PostMessageA(window, WM_CLOSE, 0, 0);
        const DWORD start = GetTickCount();
        while (IsWindow(window)) {
            if (GetTickCount() - start > timeoutMs) return 2;
            Sleep(50);
        }
        return 0;
    }
    return 1;
}
