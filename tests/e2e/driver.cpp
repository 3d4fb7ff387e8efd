// A second process that looks at and steers the running player for the end-to-end
// tests, which run on Linux and call it through Wine. Commands:
//   driver window TIMEOUT_MS   waits for the main window, prints what it looks like
//   driver close TIMEOUT_MS    asks the main window to close, waits until it is gone
// Exit code 0 on success, 2 when the window did not appear (or did not go).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 1;
    const DWORD timeoutMs = DWORD(std::strtoul(argv[2], nullptr, 10));
    HWND window = waitForWindow(timeoutMs);
    if (!window) return 2;
    if (std::strcmp(argv[1], "window") == 0) {
        // Let the window finish its first paint before anyone looks at its pixels.
        Sleep(500);
        printWindow(window);
        return 0;
    }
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
