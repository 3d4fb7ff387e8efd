/*
 * Turns the window size setting and the measured client size into the pixel geometry of one
 * Layout. Values that differ per size come from two tables indexed through sizeIndex, and
 * positions that follow the client's width or height are computed from them. readFrameMetrics has
 * to run before computeLayoutFor, which reads the edge and frame width it stores. computeLayoutFor
 * ends with chooseButtonImagesFor, which can also be called alone when just the buttons change.
 */
#include "render/layout.h"

namespace {

// The per-size values; index 0 also serves every window size setting other than 1, 2.
struct SizeValues {
    int32_t dialog, topBand, titleFont, bottomBand, panelFont, panelTextX, panelTextY;
    int32_t panelLine, panelGap, timeFont, timeRight, seekWidth, seekHeight, seekAdjust;
    int32_t volumeWidth, volumeHeight, volumeTop, volumeIconX, volumeIconUp, volumeIconSize;
    int32_t spriteWidth, spriteHeight, stripTop, spriteStep, stripWidth;
};

constexpr SizeValues sizes[3] = {
    {121, 26, 18, 34, 16, 6, 6, 20, 10, 16, 110, 240, 22, 4, 100, 20, 8, 306, 25, 16, 24, 32, 254, 3, 200},
    {130, 40, 28, 52, 22, 8, 8, 32, 17, 26, 176, 384, 32, 6, 184, 32, 14, 476, 38, 24, 36, 48, 412, 5, 320},
    {131, 48, 36, 64, 32, 10, 10, 40, 21, 32, 220, 480, 42, 10, 220, 48, 20, 608, 48, 32, 48, 64, 514, 7, 400},
};

struct ButtonValues {
    int32_t width, height, x, step;
    int32_t ids[2][6];  // [text colour is white][play, pause, resume, stop, next, previous]
};

constexpr ButtonValues buttons[3] = {
    {64, 28, 12, 74, {{132, 133, 137, 134, 135, 136}, {150, 152, 156, 153, 154, 155}}},
    {94, 38, 20, 112, {{138, 139, 143, 140, 141, 142}, {157, 158, 162, 159, 160, 161}}},
    {124, 50, 24, 144, {{144, 145, 149, 146, 147, 148}, {163, 164, 168, 165, 166, 167}}},
};

// Any other setting, such as 7 or -1, gives 0, so the index stays inside the three rows.
int sizeIndex(int ws) { return ws == 1 || ws == 2 ? ws : 0; }

}  // namespace

void setRequestedSize(Layout& l, int ws) {
    static constexpr int32_t widths[3] = {800, 1280, 1600};
    static constexpr int32_t heights[3] = {450, 720, 900};
    l.requestedWidth = widths[sizeIndex(ws)];
    l.requestedHeight = heights[sizeIndex(ws)];
}

void readFrameMetrics(Layout& l) {
    l.captionHeight = GetSystemMetrics(SM_CYCAPTION);
    l.frameWidth = 2 * (GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME));
    l.frameHeight = l.captionHeight + 2 * (GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYDLGFRAME));
    l.edge = GetSystemMetrics(SM_CXEDGE);
}

void computeLayoutFor(Layout& l, int ws, int w, int h, COLORREF textColour) {
    const SizeValues& v = sizes[sizeIndex(ws)];
    const int32_t e = l.edge;
    // Six sixteenths of the width for each list, with the sixteenth rounded down first: 800 gives
    // 50 * 6 = 300, and so does 810.
    const int32_t column = (w >> 4) * 6;

    l.settingsDialogId = v.dialog;
    l.topBand = v.topBand;
    l.titleFontHeight = v.titleFont;
    l.bottomBand = v.bottomBand;
    l.panelFontHeight = v.panelFont;
    l.panelTextX = v.panelTextX;
    l.panelTextY = v.panelTextY;
    l.panelLineHeight = v.panelLine;
    l.panelGroupGap = v.panelGap;
    l.timeFontHeight = v.timeFont;
    l.timeRight = v.timeRight;
    l.seekWidth = v.seekWidth;
    l.seekHeight = v.seekHeight;
    l.seekAdjust = v.seekAdjust;
    l.volumeWidth = v.volumeWidth;
    l.volumeHeight = v.volumeHeight;
    l.volumeTop = v.volumeTop;
    l.volumeIconX = v.volumeIconX;
    l.volumeIconY = h - v.volumeIconUp;
    l.volumeIconSize = v.volumeIconSize;
    l.statusWidth = w;
    l.statusHeight = v.topBand;

    // What the two bands leave: 450 - 26 - 34 = 390 at the smallest size.
    const int32_t listHeight = h - v.topBand - v.bottomBand;
    l.explorerX = 0;
    l.explorerY = v.topBand;
    l.explorerWidth = column;
    l.explorerHeight = listHeight;
    l.explorerBackX = e;
    l.explorerBackY = e + v.topBand;
    l.playlistX = column;
    l.playlistY = v.topBand;
    l.playlistWidth = column;
    l.playlistHeight = listHeight;
    l.playlistBackX = e + column;
    l.playlistBackY = e + v.topBand;
    // Counted from the right edge, so the remainder of an uneven width falls between the playlist
    // and the panel: at 810 the panel starts at 610 while the lists end at 600.
    l.panelBackX = w - (w >> 4) * 4 + e;
    l.panelBackY = e + v.topBand;

    l.spriteWidth = v.spriteWidth;
    l.spriteHeight = v.spriteHeight;
    l.spriteLeft = e + v.spriteWidth / 2;
    l.stripTop = v.stripTop;
    l.spriteStep = v.spriteStep;
    l.stripWidth = v.stripWidth;
    // The strip less the left inset on both sides and the frame: with an edge of 2 and a frame
    // width of 10, 200 - 2 * 14 - 10 = 162.
    l.spriteTravel = v.stripWidth - 2 * l.spriteLeft - l.frameWidth;

    chooseButtonImagesFor(l, ws, h, textColour);
}

void chooseButtonImagesFor(Layout& l, int ws, int h, COLORREF textColour) {
    const ButtonValues& b = buttons[sizeIndex(ws)];
    const int32_t bottomBand = sizes[sizeIndex(ws)].bottomBand;
    l.buttonWidth = b.width;
    l.buttonHeight = b.height;
    l.buttonX = b.x;
    l.buttonStep = b.step;
    // Centres the button in the bottom band: 450 + ((34 - 28) >> 1) - 34 = 419.
    l.buttonY = h + ((bottomBand - b.height) >> 1) - bottomBand;
    // Pure white alone takes the second set; a near-white colour keeps the first.
    const int white = textColour == 0xFFFFFF ? 1 : 0;
    for (int i = 0; i < 6; ++i) l.buttonImageIds[i] = b.ids[white][i];
}
