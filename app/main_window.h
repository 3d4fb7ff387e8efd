// The application object: the owner and main windows, the trackbars, the program
// folder, and the screen that draws the window's bands and buttons.
#pragma once

#include <windows.h>

#include <cstdint>

#include "render/screen.h"

class MainWindow {
public:
    MainWindow();
    // Releases every handle it still holds (shutdown step 1).
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void measureWindow();
    void computeLayout();

    HANDLE instanceMutex = nullptr;
    int32_t screenWidth = 0, screenHeight = 0;
    HWND ownerWnd = nullptr;
    HWND mainWnd = nullptr;
    HWND seekBar = nullptr;
    HWND volumeBar = nullptr;
    char exeDir[260] = {};
    HICON appIcon = nullptr;
    // What the window shows: the lower folders draw through it.
    Screen screen;
};

extern MainWindow* mainWindow;

// The program's folder without a trailing backslash: the part of the program's path
// before its last backslash, or the current folder when the path holds none.
void computeExeDir(const char* programPath, char (&out)[260]);
