// A held hotkey acts once. The system repeats WM_HOTKEY while its key is held unless the
// key was registered with MOD_NOREPEAT, and Wine repeats it whatever it was told: a held
// "next" key would skip a song at every repeat. Each press is told apart from its
// repeats by the key being seen up in between, or, should the key's state never be seen
// up, by a pause longer than any key takes to start repeating.
#pragma once

#include <windows.h>

// Whether the hotkey message of id, whose key is key (WM_HOTKEY's high word of lParam),
// is a new press rather than a repeat of the one before.
bool isNewHotkeyPress(WPARAM id, UINT key);

// The key's state as GetAsyncKeyState reports it; replaceable so that a test can hold a
// key without pressing it on the shared desktop.
extern SHORT(WINAPI* hotkeyKeyState)(int key);
