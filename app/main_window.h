// The application object: the owner and main windows, the trackbars, the program
// folder, the texts shown in the bands, the back buffer and the drawing objects.
#pragma once

#include <windows.h>

#include <cstdint>

class MainWindow {
public:
    MainWindow();
    // Releases every handle it still holds (shutdown step 1).
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void measureWindow();
    void computeLayout();
    void chooseButtonImages();

    // Back buffer and volume icon.
    void loadWallpaper(HINSTANCE instance);
    void releaseWallpaper();

    // The bands' paint: the top and bottom bands copied from the back buffer.
    void paintBands(HDC dc);

    HANDLE instanceMutex = nullptr;
    int32_t screenWidth = 0, screenHeight = 0;
    HWND ownerWnd = nullptr;
    HWND mainWnd = nullptr;
    HWND seekBar = nullptr;
    HWND volumeBar = nullptr;
    int32_t clientWidth = 0, clientHeight = 0;
    char exeDir[260] = {};
    HICON appIcon = nullptr;
    HFONT titleFont = nullptr, timeFont = nullptr;
    char statusText[260] = {};
    char timeText[64] = {};
    uint8_t hintActive = 0;
    char hintText[260] = {};
    HDC wallpaperDc = nullptr;
    HBITMAP wallpaperBitmap = nullptr;
    HGDIOBJ wallpaperDcOldBitmap = nullptr;
    HDC volumeIconDc = nullptr;
    HBITMAP volumeIconBitmap = nullptr;
    HGDIOBJ volumeIconDcOldBitmap = nullptr;
    HBRUSH textBrush = nullptr, playingBrush = nullptr;
    HPEN outlinePen = nullptr;
    // Play, pause, resume, stop, next, previous.
    HWND buttons[6] = {};
    HBITMAP buttonImages[6] = {};
};

extern MainWindow* mainWindow;

// The program's folder without a trailing backslash: the part of the program's path
// before its last backslash, or the current folder when the path holds none.
void computeExeDir(const char* programPath, char (&out)[260]);
