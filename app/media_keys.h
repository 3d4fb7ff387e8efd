// The keyboard's media keys: play/pause, stop, next and previous. They are taken only
// when no other program used them, never registered as hotkeys (which would take them
// from a browser or another player): WM_APPCOMMAND while the main window has the
// focus, and the shell's report of a key nobody handled while it is minimised or in
// the background.
#pragma once

#include <windows.h>

// The shell's "SHELLHOOK" message, 0 until registerMediaKeys.
extern UINT shellHookMsg;

void registerMediaKeys(HWND mainWnd);
void unregisterMediaKeys(HWND mainWnd);

// An application command (GET_APPCOMMAND_LPARAM): true when it was a media key and has
// been acted on. Play/pause pauses a playing song, resumes a paused one and plays the
// selected row when nothing plays.
bool onMediaKey(int command);
