// The small part of the screen that the lower folders use: the background copy, the
// band texts and the hint.
#include "render/screen.h"

#include <cstring>

#include "formats/cp932.h"

Screen::~Screen() {
    releaseWallpaper();
    releaseTextResources();
}

void Screen::measure(HWND mainWnd) {
    window = mainWnd;
    RECT client = {};
    GetClientRect(mainWnd, &client);
    clientWidth = client.right - client.left;
    clientHeight = client.bottom - client.top;
}

OutlineObjects Screen::beginOutline(HDC dc, bool playing) const {
    return beginOutlinedText(dc, playing ? playingBrush : textBrush, outlinePen);
}

bool Screen::copyBackground(HDC dc, int x, int y, int w, int h, int fromX, int fromY) const {
    if (!wallpaperDc) return false;
    BitBlt(dc, x, y, w, h, wallpaperDc, fromX, fromY, SRCCOPY);
    return true;
}

void Screen::setStatusText(const char* text, size_t limit) {
    // A limit of 0, or of 260 and above, means the whole buffer; a smaller one such as 64 becomes
    // the capacity itself.
    const size_t capacity = limit && limit < sizeof statusText ? limit : sizeof statusText;
    formats::cp932CopyCut(statusText, capacity, text, std::strlen(text));
}

void Screen::setTimeText(const char* text) { formats::cp932CopyCut(timeText, sizeof timeText, text, std::strlen(text)); }

uint32_t Screen::showHint(const char* text) {
    std::memset(hintText, 0, sizeof hintText);
    formats::cp932CopyCut(hintText, sizeof hintText, text, std::strlen(text));
    hintActive = 1;
    invalidateTopBand();
    // Counted up before it is returned, so the first hint is number 1.
    return ++hintShown;
}

void Screen::endHint() {
    hintActive = 0;
    invalidateTopBand();
}

void Screen::endHint(uint32_t shown) {
    // Once hint 2 has replaced hint 1, endHint(1) changes nothing and endHint(2) ends it.
    if (hintActive && shown == hintShown) endHint();
}

void Screen::invalidateTopBand() {
    // measure has to have set the window and its width by now: InvalidateRect on a null handle
    // repaints the windows of the whole desktop.
    RECT band = {0, 0, clientWidth, layout_.topBand};
    InvalidateRect(window, &band, TRUE);
}
