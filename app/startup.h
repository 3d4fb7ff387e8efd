// Start-up, the message loop and shutdown of the player.
#pragma once

#include <windows.h>

#include "miniwin/mini_window.h"

int initApplication();
int createWindows(HINSTANCE instance, int showCommand);
int createChildWindows(HINSTANCE instance);
void shutdownApplication(HINSTANCE instance);
// The strip's place: the main window, the screen's size and the strip's size.
StripPlace stripPlace();
LRESULT CALLBACK ownerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The whole life of the program: the process exit code.
int runApplication(HINSTANCE instance, int showCommand);
