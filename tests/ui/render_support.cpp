/*
 * Copies a window's pixels into memory for the drawing tests to look up, count or save as a
 * picture, and changes the text settings through the real settings command. A Snapshot takes its
 * copy once, in the constructor, by way of bitmapPixels, and its other methods work on that copy
 * whatever the window does later. applyTextSettings leaves its values in two variables, where
 * acceptTextSettings finds them when the command calls it in place of the dialog.
 */
#include "tests/ui/render_support.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/main_window.h"
#include "app/settings_sequence.h"
#include "res/resource_ids.h"
#include "settings/settings.h"
#include "tests/ui/ui_app.h"

namespace {

COLORREF chosenColour;
int chosenOutline;

// Does what a confirmed dialog would: stores the values, marks font and outline as changed and
// returns IDOK.
INT_PTR acceptTextSettings(HWND) {
    settings->JA = chosenColour;
    settings->ST = int8_t(chosenOutline);
    settings->mainFontChanged = 1;
    settings->outlineChanged = 1;
    return IDOK;
}

}  // namespace

std::vector<uint32_t> bitmapPixels(HBITMAP bitmap, int width, int height) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    BITMAPINFO info = {};
    // The negative height asks for the top row first, so that pixel x, y is at y * width + x.
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // The fourth byte of a 32-bit pixel has no defined value; cleared, equal colours compare
    // equal.
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return pixels;
}

Snapshot::Snapshot(HWND window, bool wholeWindow) {
    // Lets waiting paints finish, so the copy shows the window's current state.
    pumpMessages();
    RECT r = {};
    if (wholeWindow) {
        GetWindowRect(window, &r);
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        // In a whole-window copy 0, 0 is the frame's corner; this is where the client area begins
        // in it.
        clientOrigin = {origin.x - r.left, origin.y - r.top};
    } else {
        GetClientRect(window, &r);
    }
    width = r.right - r.left;
    height = r.bottom - r.top;
    HDC source = wholeWindow ? GetWindowDC(window) : GetDC(window);
    HDC copy = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
    const HGDIOBJ previous = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // GetDIBits requires a bitmap that is not selected into a device context, so it is released
    // before bitmapPixels reads it.
    SelectObject(copy, previous);
    DeleteDC(copy);
    ReleaseDC(window, source);
    pixels_ = bitmapPixels(bitmap, width, height);
    DeleteObject(bitmap);
}

COLORREF Snapshot::at(int x, int y) const {
    // Lets count take a rectangle that reaches past the edge: the outside matches no real colour.
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    return asColour(pixels_[size_t(y) * width + x]);
}

int Snapshot::count(const RECT& r, COLORREF colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) n += at(x, y) == colour;
    }
    return n;
}

bool Snapshot::save(const std::string& path) const {
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15, rounded up to 16.
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t imageSize = uint32_t(stride) * height;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageSize;
    BITMAPINFOHEADER info = {sizeof info, width, height, 1, 24, BI_RGB, imageSize, 2835, 2835, 0, 0};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    std::vector<char> row(size_t(stride), 0);
    // A positive height in the header means the bottom row comes first.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels_[size_t(y) * width + x];
            row[size_t(x) * 3] = char(p & 0xFF);
            row[size_t(x) * 3 + 1] = char(p >> 8 & 0xFF);
            row[size_t(x) * 3 + 2] = char(p >> 16 & 0xFF);
        }
        out.write(row.data(), stride);
    }
    // False as well when the file could not be opened, since the failed state stays set through
    // the writes.
    return bool(out);
}

void repaintAll() {
    RedrawWindow(mainWindow->mainWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pumpMessages();
}

void applyTextSettings(COLORREF textColour, int outline) {
    chosenColour = textColour;
    chosenOutline = outline;
    INT_PTR (*const previous)(HWND) = showSettingsDialog;
    showSettingsDialog = acceptTextSettings;
    SendMessageA(mainWindow->mainWnd, WM_COMMAND, IDC_SETTINGS, 0);
    // The command was sent, not posted, so the replacement has already been called and the real
    // dialog can be put back.
    showSettingsDialog = previous;
    repaintAll();
}
