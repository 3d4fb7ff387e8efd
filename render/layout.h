// The sizes and positions that depend on the window size, filled once at start-up from
// the measured client size (the button values again whenever the screen rebuilds the
// button images): the geometry every window of the program is placed and drawn by.
#pragma once

#include <windows.h>

#include <cstdint>

struct Layout {
    // Set by initApplication.
    int32_t requestedWidth, requestedHeight;
    int32_t captionHeight, frameWidth, frameHeight, edge;

    // Set by computeLayout.
    int32_t settingsDialogId;
    int32_t topBand, titleFontHeight, bottomBand;
    int32_t panelFontHeight, panelTextX, panelTextY, panelLineHeight, panelGroupGap;
    int32_t timeFontHeight, timeRight;
    int32_t seekWidth, seekHeight, seekAdjust;
    int32_t volumeWidth, volumeHeight, volumeTop;
    int32_t volumeIconX, volumeIconY, volumeIconSize;
    int32_t statusWidth, statusHeight;
    int32_t explorerX, explorerY, explorerWidth, explorerHeight, explorerBackX, explorerBackY;
    int32_t playlistX, playlistY, playlistWidth, playlistHeight, playlistBackX, playlistBackY;
    int32_t panelBackX, panelBackY;
    int32_t spriteWidth, spriteHeight, spriteLeft, stripTop, spriteStep, stripWidth, spriteTravel;

    // Set by chooseButtonImages.
    int32_t buttonWidth, buttonHeight, buttonX, buttonStep, buttonY;
    // Glyph bitmaps of play, pause, resume, stop, next, previous.
    int32_t buttonImageIds[6];
};

// The requested client size for window size setting ws.
void setRequestedSize(Layout& l, int ws);
// The caption height, frame sizes and edge width of the main window's style.
void readFrameMetrics(Layout& l);
// Every value of computeLayout for window size ws, client size w x h and edge width
// l.edge; then the button values.
void computeLayoutFor(Layout& l, int ws, int w, int h, COLORREF textColour);
void chooseButtonImagesFor(Layout& l, int ws, int h, COLORREF textColour);
