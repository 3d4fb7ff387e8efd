// The main window's procedure: the switchboard that routes messages to their owners.
#pragma once

#include <windows.h>

#include <cstdint>

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs when the main window is destroyed; every step may run more than once (the status
// window's exit posts the destroy message, and destroying the owner delivers it again).
void exitSequence(HWND window);

// 0 no drag, 1 an explorer row is being dragged, 2 a playlist row.
extern int32_t dragMode;
// The shell's "TaskbarCreated" message, 0 until the main window exists.
extern UINT taskbarCreatedMsg;
