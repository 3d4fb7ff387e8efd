// The main window paints only its two bands; the lists and the panel cover the middle
// and paint their own backgrounds from the back buffer.
#include "render/screen.h"

#include <cstring>

#include "settings/settings.h"

namespace {

constexpr COLORREF kVolumeIconKey = RGB(0, 128, 0);

// The capacity bounds the length if the buffer holds no terminating zero.
void drawText(HDC dc, int x, int y, const char* text, size_t capacity) {
    TextOutA(dc, x, y, text, int(strnlen(text, capacity)));
}

}  // namespace

void Screen::paint(HWND target) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(target, &ps);
    const int w = clientWidth, h = clientHeight;
    const Layout& l = layout_;
    if (wallpaperDc) {
        BitBlt(dc, 0, 0, w, l.topBand, wallpaperDc, 0, 0, SRCCOPY);
        BitBlt(dc, 0, h - l.bottomBand, w, h, wallpaperDc, 0, h - l.bottomBand, SRCCOPY);
    }

    // Kept so that the band fonts are out of the DC again before EndPaint.
    const HGDIOBJ previousFont = GetCurrentObject(dc, OBJ_FONT);
    if (titleFont) SelectObject(dc, titleFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, settings->JA);
    const bool outlined = outlinesText();
    OutlineObjects replaced;
    // Opened with the title font already selected, because beginOutlinedText judges the font it
    // finds in the DC; the status and the time then go into this one path.
    if (outlined) replaced = beginOutlinedText(dc, textBrush, outlinePen);

    // Half the height the font leaves over, used as the left margin too: (26 - 18) >> 1 = 4.
    const int statusAt = (l.topBand - l.titleFontHeight) >> 1;
    if (hintActive == 1) {
        drawText(dc, statusAt, statusAt, hintText, sizeof hintText);
    } else {
        drawText(dc, statusAt, statusAt, statusText, sizeof statusText);
    }
    if (timeFont) SelectObject(dc, timeFont);
    // Centred in the height of the bottom band: for 800 x 450 the text starts at x = 690 and y =
    // 450 - 9 - 16 = 425.
    drawText(dc, w - l.timeRight, h - ((l.bottomBand - l.timeFontHeight) >> 1) - l.timeFontHeight, timeText,
             sizeof timeText);
    if (volumeIconDc) {
        TransparentBlt(dc, l.volumeIconX, l.volumeIconY, l.volumeIconSize, l.volumeIconSize, volumeIconDc, 0, 0, 32, 32,
                       kVolumeIconKey);
    }

    if (outlined) endOutlinedText(dc, replaced);
    SelectObject(dc, previousFont);
    EndPaint(target, &ps);
}
