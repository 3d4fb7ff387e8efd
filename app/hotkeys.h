// The seven system-wide hotkeys of settings H1-H7: registered for the main window from
// the words a hotkey control reports, and what each does when the system reports it.
#pragma once

#include <windows.h>

#include <cstdint>

// The modifiers RegisterHotKey takes for a hotkey word's high byte. The extended-key
// flag has no counterpart there and is dropped.
UINT hotkeyModifiers(uint16_t word);

// Every word is registered, an empty one too; a combination another program holds is
// simply missing.
void registerHotkeys(HWND mainWnd);
void unregisterHotkeys(HWND mainWnd);

// WM_HOTKEY: wParam is the hotkey's id.
void onHotkey(HWND mainWnd, WPARAM id);
