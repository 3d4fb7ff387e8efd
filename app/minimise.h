// Minimising to the notification area and coming back from it: a minimised main window
// hides (it has no taskbar button to fall back on), and the status window may float in
// its place.
#pragma once

#include <windows.h>

// The window's left and top edge into PX and PY.
void storeWindowPosition(HWND mainWnd);
// The size message's minimised half: the main window hides; with MS 1 the status
// window shows, topmost and without taking the activation.
void onMinimised(HWND mainWnd);
// The icon's left click and the minimise hotkey: the status window hides and the main
// window is restored in front.
void restoreFromTray(HWND mainWnd);
// The minimise hotkey: restores a minimised main window, minimises any other.
void toggleMinimised(HWND mainWnd);
