// The seven system-wide hotkeys of settings H1-H7: registered for the main window from
// the words a hotkey control reports, and what each does when the system reports it.
#pragma once

#include <windows.h>

#include <cstdint>

// The modifiers RegisterHotKey takes for a hotkey word's high byte. The extended-key
// flag has no counterpart there and is dropped.
UINT hotkeyModifiers(uint16_t word);

// Every word is registered, an empty one too; a combination another program holds is
// missing until the next registration, and missingHotkeys says so.
void registerHotkeys(HWND mainWnd);
void unregisterHotkeys(HWND mainWnd);

// Which of H1-H7 (bit 0 for H1) the last registration could not take: another program
// holds the combination, or an earlier hotkey of ours has the same. Empty words never.
uint8_t missingHotkeys();
// Whether the word's combination could be registered now; asked while ours are not
// registered (the settings dialog is open), false means another program holds it.
bool isHotkeyFree(HWND mainWnd, uint16_t word);

// WM_HOTKEY: wParam is the hotkey's id, lParam's high word its key. A repeat of a held
// key does nothing.
void onHotkey(HWND mainWnd, WPARAM id, LPARAM lParam);
