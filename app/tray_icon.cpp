#include "app/tray_icon.h"

#include <cstring>

#include "app/minimise.h"
#include "formats/cp932.h"
#include "platform/popup_menu.h"
#include "res/resource_ids.h"

BOOL(WINAPI* shellNotifyIcon)(DWORD message, PNOTIFYICONDATAA data) = Shell_NotifyIconA;

namespace {

constexpr char kTip[] = "MusicPlayer「Velmora」";
constexpr DWORD kRetryMs = 1000;

// Kept for an icon added again after the taskbar came back.
char songTip[128] = {};

// The shell's first-version record (88 bytes), which every shell understands; removal
// names only the window and the id.
NOTIFYICONDATAA iconRecord(HWND mainWnd) {
    NOTIFYICONDATAA record = {};
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record.hWnd = mainWnd;
    record.uID = 0;
    return record;
}

// A request that timed out may still have reached the shell: the icon is then there
// already and adding it again fails, though not with a time-out. The last error stays
// the add's.
bool askToAdd(NOTIFYICONDATAA& record) {
    if (shellNotifyIcon(NIM_ADD, &record)) return true;
    const DWORD error = GetLastError();
    const bool alreadyThere = shellNotifyIcon(NIM_MODIFY, &record);
    SetLastError(error);
    return alreadyThere;
}

bool addInRounds(NOTIFYICONDATAA& record) {
    for (;;) {
        if (askToAdd(record)) return true;
        if (GetLastError() != ERROR_TIMEOUT) return false;
        if (askToAdd(record)) return true;
        Sleep(kRetryMs);
    }
}

// The first-version record's tip is 64 bytes; a later one's 128.
void sendTip(HWND mainWnd) {
    const char* tip = songTip[0] ? songTip : kTip;
    const size_t length = std::strlen(tip);
    NOTIFYICONDATAA record = iconRecord(mainWnd);
    record.uFlags = NIF_TIP;
    record.cbSize = NOTIFYICONDATAA_V2_SIZE;
    formats::cp932CopyCut(record.szTip, sizeof record.szTip, tip, length);
    if (shellNotifyIcon(NIM_MODIFY, &record)) return;
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;
    formats::cp932CopyCut(record.szTip, 64, tip, length);
    shellNotifyIcon(NIM_MODIFY, &record);
}

}  // namespace

bool addTrayIcon(HWND mainWnd, HICON icon) {
    NOTIFYICONDATAA record = iconRecord(mainWnd);
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kTrayMessage;
    record.hIcon = icon;
    formats::cp932CopyCut(record.szTip, 64, kTip, sizeof kTip - 1);
    if (!addInRounds(record)) return false;
    if (songTip[0]) sendTip(mainWnd);
    return true;
}

void readdTrayIcon(HWND mainWnd, HICON icon) {
    if (!addTrayIcon(mainWnd, icon)) DestroyWindow(mainWnd);
}

void removeTrayIcon(HWND mainWnd) {
    NOTIFYICONDATAA record = iconRecord(mainWnd);
    shellNotifyIcon(NIM_DELETE, &record);
}

void showTrayTip(HWND mainWnd, const char* tip) {
    formats::cp932CopyCut(songTip, sizeof songTip, tip ? tip : "", tip ? std::strlen(tip) : 0);
    sendTip(mainWnd);
}

void onTrayNotify(HWND mainWnd, LPARAM mouseMessage) {
    switch (mouseMessage) {
    case WM_LBUTTONUP:
        restoreFromTray(mainWnd);
        break;
    case WM_RBUTTONUP:
        showMenuAtCursor(mainWnd, IDM_MAIN, TPM_RIGHTALIGN | TPM_BOTTOMALIGN);
        break;
    }
}
