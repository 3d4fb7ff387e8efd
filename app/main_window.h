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

    // Back buffer and volume icon; loading ends by building the button images and
    // releasing begins by releasing them, since they are composed over the back buffer.
    void loadWallpaper(HINSTANCE instance);
    void releaseWallpaper();

    // The two fonts of the bands, the text and playing brushes and the outline pen.
    void createTextResources();
    void releaseTextResources();
    // The outline setting is on and the objects to draw it exist: without them a path
    // would be stroked and filled in the DC's stock colours.
    bool outlinesText() const;
    // The main window's paint: both bands from the back buffer, the status or hint text,
    // the time and the volume icon, outlined when the setting asks for it.
    void paint(HWND window);

    // The six play-control buttons and their images (wallpaper piece plus recoloured
    // glyph); the images follow the current text colour and outline setting.
    void createButtons(HINSTANCE instance);
    void buildButtonImages(HINSTANCE instance);
    void releaseButtonImages();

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
