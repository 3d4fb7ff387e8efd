// The drawing objects of the main window's texts. The fonts are fixed; the user's font
// settings belong to the list views.
#include "render/screen.h"

#include "platform/gdi.h"
#include "settings/settings.h"

namespace {

HFONT createBandFont(int height, int weight, const char* face) {
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

}  // namespace

void Screen::createTextResources() {
    titleFont = createBandFont(layout_.titleFontHeight, FW_NORMAL, "HGP創英角ｺﾞｼｯｸUB");
    timeFont = createBandFont(layout_.timeFontHeight, FW_BOLD, "MS UI Gothic");
    const COLORREF text = settings->JA;
    textBrush = CreateSolidBrush(text);
    playingBrush = CreateSolidBrush(RGB(255, 0, 0));
    // A light outline would vanish around white text.
    outlinePen = CreatePen(PS_SOLID, 0, text == RGB(255, 255, 255) ? RGB(0, 0, 0) : RGB(0xF0, 0xF0, 0xF0));
}

void Screen::releaseTextResources() {
    releaseGdiObject(titleFont);
    releaseGdiObject(timeFont);
    releaseGdiObject(textBrush);
    releaseGdiObject(playingBrush);
    releaseGdiObject(outlinePen);
}

bool Screen::outlinesText() const { return settings && settings->ST && textBrush && playingBrush && outlinePen; }
