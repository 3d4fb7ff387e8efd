// The main window's procedure: the switchboard that routes messages to their owners.
#pragma once

#include <windows.h>

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs when the main window is destroyed; every step may run more than once.
void exitSequence(HWND window);
