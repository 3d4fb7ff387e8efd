// Six flat bitmap buttons that look drawn on the wallpaper: each image is the wallpaper
// piece behind its button with the recoloured glyph over it, built once per change of
// the wallpaper, the text colour or the outline setting.
#include "render/screen.h"

#include "platform/gdi.h"
#include "render/glyph_recolour.h"
#include "res/resource_ids.h"
#include "settings/settings.h"

namespace {

struct ButtonSpec {
    const char* text;
    int id;
    int place;  // in button steps from buttonX
    bool visible;
};

// In the order of Screen::buttons and of the layout's glyph ids.
constexpr ButtonSpec kButtons[6] = {
    {"再生", IDC_PLAY, 0, true}, {"中断", IDC_PAUSE, 0, false}, {"再開", IDC_RESUME, 0, false},
    {"停止", IDC_STOP, 1, true}, {"次へ", IDC_NEXT, 3, true},   {"前へ", IDC_PREVIOUS, 2, true},
};

int buttonX(const Layout& l, const ButtonSpec& b) { return l.buttonX + b.place * l.buttonStep; }

// The wallpaper piece behind the button, inside its frame, with the glyph over it.
HBITMAP composeImage(HDC windowDc, HDC composeDc, HDC glyphDc, HINSTANCE instance, int glyphId, int x,
                     HDC wallpaperDc, const Layout& l) {
    const int w = l.buttonWidth - 4, h = l.buttonHeight - 4;
    HBITMAP glyph = static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(glyphId), IMAGE_BITMAP, w, h, 0));
    BITMAP glyphInfo = {};
    if (glyph) GetObjectA(glyph, sizeof glyphInfo, &glyphInfo);
    // Its pixels are rewritten before it is selected anywhere.
    recolourGlyph(glyphDc, glyph, {glyphInfo.bmWidth, glyphInfo.bmHeight});

    HBITMAP image = CreateCompatibleBitmap(windowDc, w, h);
    const HGDIOBJ previousImage = SelectObject(composeDc, image);
    if (wallpaperDc) BitBlt(composeDc, 0, 0, w, h, wallpaperDc, x + 2, l.buttonY + 2, SRCCOPY);
    if (glyph) {
        const HGDIOBJ previousGlyph = SelectObject(glyphDc, glyph);
        TransparentBlt(composeDc, 0, 0, w, h, glyphDc, 0, 0, glyphInfo.bmWidth, glyphInfo.bmHeight, kGlyphBackground);
        SelectObject(glyphDc, previousGlyph);
        DeleteObject(glyph);
    }
    SelectObject(composeDc, previousImage);
    return image;
}

}  // namespace

void Screen::createButtons(HINSTANCE instance) {
    for (int i = 0; i < 6; ++i) {
        const ButtonSpec& b = kButtons[i];
        buttons[i] = CreateWindowExA(0, "BUTTON", b.text, WS_CHILD | BS_FLAT | BS_BITMAP | (b.visible ? WS_VISIBLE : 0),
                                     buttonX(layout_, b), layout_.buttonY, layout_.buttonWidth, layout_.buttonHeight,
                                     window, reinterpret_cast<HMENU>(INT_PTR(b.id)), instance, nullptr);
    }
}

void Screen::buildButtonImages(HINSTANCE instance) {
    HDC windowDc = GetDC(window);
    HDC composeDc = CreateCompatibleDC(windowDc);
    HDC glyphDc = CreateCompatibleDC(windowDc);
    chooseButtonImagesFor(layout_, settings->WS, clientHeight, settings->JA);
    for (int i = 0; i < 6; ++i) {
        HBITMAP image = composeImage(windowDc, composeDc, glyphDc, instance, layout_.buttonImageIds[i],
                                     buttonX(layout_, kButtons[i]), wallpaperDc, layout_);
        if (buttons[i]) SendMessageA(buttons[i], BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
        // A build without a release before it must not leak the image it replaces.
        releaseGdiObject(buttonImages[i]);
        buttonImages[i] = image;
    }
    DeleteDC(glyphDc);
    DeleteDC(composeDc);
    ReleaseDC(window, windowDc);
}

void Screen::releaseButtonImages() {
    for (int i = 0; i < 6; ++i) {
        // The button forgets the image first: a deleted handle may be reused by another bitmap.
        if (buttons[i] && buttonImages[i]) SendMessageA(buttons[i], BM_SETIMAGE, IMAGE_BITMAP, 0);
        releaseGdiObject(buttonImages[i]);
    }
}

void Screen::showPlayControl(int commandId) {
    for (int i = 0; i < 3; ++i) {
        HWND button = buttons[i];
        if (button) ShowWindow(button, kButtons[i].id == commandId ? SW_SHOWNA : SW_HIDE);
    }
}
