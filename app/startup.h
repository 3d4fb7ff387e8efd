// Start-up, the message loop and shutdown of the player.
#pragma once

#include <windows.h>

int initApplication();
int createWindows(HINSTANCE instance, int showCommand);
int createChildWindows(HINSTANCE instance);
void shutdownApplication(HINSTANCE instance);
LRESULT CALLBACK ownerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The whole life of the program: the process exit code.
int runApplication(HINSTANCE instance, int showCommand);
