/*
 * Recolours a glyph bitmap by copying its pixels out as 32-bit values, changing them in memory and
 * writing them back. recolourGlyph does the transfer and takes colour and outline from settings,
 * which must be loaded; recolourPixels makes the changes by exact colour comparison, so a pixel
 * that is neither glyph nor background keeps its colour.
 */
#include "render/glyph_recolour.h"

#include <cstdint>
#include <vector>

#include "settings/settings.h"

namespace {

// A pixel of a 32-bit DIB: bytes blue, green, red, 0.
uint32_t dibPixel(COLORREF colour) {
    // A COLORREF has red in its low byte, a DIB pixel blue: the background RGB(0, 255, 128) is
    // 0x0080FF00 as a COLORREF and 0x0000FF80 here.
    return uint32_t(GetBValue(colour)) | uint32_t(GetGValue(colour)) << 8 | uint32_t(GetRValue(colour)) << 16;
}

// Only background pixels become outline and only key pixels become text, so the order
// of the scan does not matter.
void recolourPixels(std::vector<uint32_t>& pixels, int width, int height, COLORREF text, bool outline) {
    const bool white = text == RGB(255, 255, 255);
    const uint32_t key = white ? 0x00FFFFFF : 0;
    const uint32_t ring = white ? 0 : dibPixel(RGB(0xF0, 0xF0, 0xF0));
    const uint32_t background = dibPixel(kGlyphBackground);
    const uint32_t fill = dibPixel(text);
    auto touch = [&](int row, int column) {
        // A glyph pixel at the edge has neighbours outside the bitmap; they are skipped.
        if (row < 0 || row >= height || column < 0 || column >= width) return;
        uint32_t& p = pixels[size_t(row) * width + column];
        if (p == background) p = ring;
    };
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            uint32_t& p = pixels[size_t(row) * width + column];
            if (p != key) continue;
            p = fill;
            if (!outline) continue;
            touch(row - 1, column);
            touch(row + 1, column);
            touch(row, column - 1);
            touch(row, column + 1);
        }
    }
}

}  // namespace

void recolourGlyph(HDC dc, HBITMAP glyph, SIZE size) {
    if (!glyph || size.cx <= 0 || size.cy <= 0) return;
    std::vector<uint32_t> pixels(size_t(size.cx) * size_t(size.cy), 0);
    BITMAPINFO info = {};
    // At 32 bits a row needs no padding, so cx * cy values hold the whole image.
    info.bmiHeader = {sizeof info.bmiHeader, size.cx, size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    if (GetDIBits(dc, glyph, 0, UINT(size.cy), pixels.data(), &info, DIB_RGB_COLORS) == 0) return;
    recolourPixels(pixels, size.cx, size.cy, settings->JA, settings->ST != 0);
    SetDIBits(dc, glyph, 0, UINT(size.cy), pixels.data(), &info, DIB_RGB_COLORS);
}
