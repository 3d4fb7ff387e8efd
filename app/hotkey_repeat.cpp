#include "app/hotkey_repeat.h"

SHORT(WINAPI* hotkeyKeyState)(int key) = GetAsyncKeyState;

namespace {

// Longer than the longest delay before a held key repeats (Windows offers up to 1 s).
constexpr DWORD kRepeatPauseMs = 1250;
// Short against the time a finger takes to lift a key and press it again.
constexpr UINT kReleasePollMs = 15;

struct HeldKey {
    WPARAM id = 0;
    UINT key = 0;
    DWORD lastMessage = 0;
    UINT_PTR pollTimer = 0;
};
HeldKey held;

bool isDown(UINT key) { return key != 0 && (hotkeyKeyState(int(key)) & 0x8000) != 0; }

void forgetHeldKey() {
    if (held.pollTimer) KillTimer(nullptr, held.pollTimer);
    held = HeldKey();
}

void CALLBACK pollRelease(HWND, UINT, UINT_PTR, DWORD) {
    if (!isDown(held.key)) forgetHeldKey();
}

}  // namespace

bool isNewHotkeyPress(WPARAM id, UINT key) {
    const DWORD now = GetTickCount();
    if (held.pollTimer && held.id == id && isDown(key) && now - held.lastMessage < kRepeatPauseMs) {
        held.lastMessage = now;
        return false;
    }
    forgetHeldKey();
    if (!isDown(key)) return true;
    // A thread timer: no id of the main window's own can clash with it.
    held = {id, key, now, SetTimer(nullptr, 0, kReleasePollMs, pollRelease)};
    return true;
}
