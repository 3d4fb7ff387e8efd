// The walking figure at the bottom of the now-playing panel: a frame sheet, a strip
// buffer composed over the main window's back buffer, and the walking state that the
// panel's animation timer steps.
#pragma once

#include <windows.h>

#include <cstdint>

class Screen;
struct Layout;

struct Sprite {
    COLORREF transparentColour = RGB(0x80, 0x84, 0xDC);  // the sheet's pixel (0, 0) once loaded
    HDC sheetDC = nullptr;
    HBITMAP sheetBitmap = nullptr;
    HDC bufferDC = nullptr;
    HBITMAP bufferBitmap = nullptr;
    int32_t spriteX = 0;    // position in the walking range
    int8_t spriteMode = 0;  // 0 idle, 1 walking right, 2 walking left, 3 marching, 4 and 5 spinning
    int8_t animStep = 0;    // 0-3: the sheet's columns 0, 1, 2, 1
    int8_t facing = 0;      // sheet row: 0 from behind, 1 right, 2 towards the viewer, 3 left
    int8_t savedMode = 0, savedFacing = 0;  // the walk to return to after a pause or a stop
    HGDIOBJ sheetOldBitmap = nullptr, bufferOldBitmap = nullptr;
    HWND panelWindow = nullptr;
    const Screen* screen = nullptr;    // the back buffer the strip is composed over
    const Layout* geometry = nullptr;  // the screen's layout, kept when the sheet is released
};

extern Sprite sprite;

// Loads the sheet (bitmap 172) for drawing into the panel window over the screen's back
// buffer and composes the strip once. Without the sheet the strip stays empty and the
// state is left as it was.
void loadSprite(HWND panelWindow, HINSTANCE instance, const Screen& screen);
// The animation timer's tick: one step of the current mode, then drawSprite (idle draws
// nothing).
void stepSprite();
void setSprite(int8_t mode, int8_t step, int8_t facing);
// Composes the strip from the back buffer and the current frame and copies it to the panel.
void drawSprite();
// Copies the composed strip to (0, stripTop) of dc.
void paintSprite(HDC dc);
// Releases every handle and nulls it; safe to call again.
void releaseSprite();
// Before a pause or a stop: a walk (mode 1 or 2) is kept in savedMode and savedFacing.
void rememberWalk();
