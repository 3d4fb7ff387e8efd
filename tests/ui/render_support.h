// What the drawing tests share: a window's pixels as they are on the screen, saved as a
// picture when asked, and the settings dialog's colour and outline changes applied as
// its OK applies them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A copy of a window's client area (or of the whole window, frame included), taken
// after everything pending was painted.
class Snapshot {
public:
    explicit Snapshot(HWND window, bool wholeWindow = false);

    COLORREF at(int x, int y) const;
    // Pixels of this colour in r (clipped to the picture).
    int count(const RECT& r, COLORREF colour) const;
    // A 24-bit bottom-up BMP file; false when it cannot be written.
    bool save(const std::string& path) const;

    int width = 0, height = 0;
    // Where the client area's top-left lies in the picture.
    POINT clientOrigin = {};

private:
    std::vector<uint32_t> pixels_;  // top-down, 0x00RRGGBB
};

// Invalidates the main window and its children and paints them now.
void repaintAll();

// Runs the settings sequence with a stand-in for the dialog that chose this text colour
// and outline setting, each reported as changed.
void applyTextSettings(COLORREF textColour, int outline);

// A bitmap's pixels read as 32-bit values, rows top-down, 0x00RRGGBB.
std::vector<uint32_t> bitmapPixels(HBITMAP bitmap, int width, int height);
inline COLORREF asColour(uint32_t pixel) { return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF); }
