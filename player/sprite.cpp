/*
 * Moves a figure along a strip and paints it without flicker: stepping or setting the state
 * recomposes the strip off screen, background first and figure over it, then copies it to the
 * window in one blit. All of it works on the one global sprite. Without a loaded buffer, composing
 * and painting do nothing, while ticks still advance the walking state. The Screen handed in must
 * outlive its use here, because its address and that of its layout are kept.
 */
#include "player/sprite.h"

#include "platform/gdi.h"
#include "player/random.h"
#include "render/layout.h"
#include "render/screen.h"
#include "res/resource_ids.h"

Sprite sprite;

namespace {

constexpr int kFrameWidth = 24, kFrameHeight = 32;
constexpr int kSheetWidth = 3 * kFrameWidth, kSheetHeight = 4 * kFrameHeight;
// A walk cycles the sheet's columns 0, 1, 2, 1.
constexpr int kFrameX[4] = {0, kFrameWidth, 2 * kFrameWidth, kFrameWidth};

// The room the figure walks in; none before the first load.
const Layout& geometry() {
    static const Layout none = {};
    return sprite.geometry ? *sprite.geometry : none;
}

// The largest spriteX that keeps the figure's right edge within spriteTravel; a walk may pass it
// briefly before it turns.
int32_t walkingRange() { return geometry().spriteTravel - geometry().spriteWidth; }

int8_t nextQuarter(int8_t value) { return int8_t((value + 1) & 3); }

// Facing 0 or 2, for the one frame of a turn.
int8_t turningFacing() { return int8_t((randomNext31() & 1) * 2); }

bool composeStrip() {
    if (!sprite.bufferDC) return false;
    const Layout& l = geometry();
    // The fresh background also wipes out the figure's previous frame.
    if (sprite.screen) {
        sprite.screen->copyBackground(sprite.bufferDC, 0, 0, l.stripWidth, l.spriteHeight, l.panelBackX,
                                      l.panelBackY + l.stripTop);
    }
    // Masked, because a state set from outside must never read beyond the sheet.
    TransparentBlt(sprite.bufferDC, l.spriteLeft + sprite.spriteX, 0, l.spriteWidth, l.spriteHeight,
                   sprite.sheetDC, kFrameX[sprite.animStep & 3], (sprite.facing & 3) * kFrameHeight, kFrameWidth,
                   kFrameHeight, sprite.transparentColour);
    return true;
}

}  // namespace

void loadSprite(HWND panelWindow, HINSTANCE instance, const Screen& screen) {
    releaseSprite();
    sprite.geometry = &screen.layout();
    HDC windowDc = GetDC(panelWindow);
    sprite.sheetDC = CreateCompatibleDC(windowDc);
    sprite.sheetBitmap = static_cast<HBITMAP>(
        LoadImageA(instance, MAKEINTRESOURCEA(IDB_WALKING_FIGURE), IMAGE_BITMAP, kSheetWidth, kSheetHeight, 0));
    if (sprite.sheetDC && sprite.sheetBitmap) {
        sprite.sheetOldBitmap = SelectObject(sprite.sheetDC, sprite.sheetBitmap);
        sprite.bufferDC = CreateCompatibleDC(windowDc);
        sprite.bufferBitmap = CreateCompatibleBitmap(windowDc, geometry().stripWidth, geometry().spriteHeight);
    }
    ReleaseDC(panelWindow, windowDc);
    // Covers a missing sheet too, since the buffer is made only once the sheet is there.
    if (!sprite.bufferDC || !sprite.bufferBitmap) {
        releaseSprite();
        return;
    }
    sprite.panelWindow = panelWindow;
    sprite.screen = &screen;
    sprite.transparentColour = GetPixel(sprite.sheetDC, 0, 0);
    sprite.bufferOldBitmap = SelectObject(sprite.bufferDC, sprite.bufferBitmap);
    sprite.spriteMode = 0;
    sprite.animStep = 1;
    sprite.facing = 2;
    sprite.savedMode = int8_t((randomNext31() & 1) + 1);
    sprite.savedFacing = sprite.savedMode == 1 ? 1 : 3;
    sprite.spriteX = walkingRange() / 2;
    composeStrip();
}

void stepSprite() {
    Sprite& s = sprite;
    switch (s.spriteMode) {
    case 1:
        s.facing = 1;
        s.animStep = nextQuarter(s.animStep);
        // May run past the end: with a range of 100 and a step of 4, reaching 100 on animStep 2
        // brings no turn until the next tick, at 104 on animStep 3.
        s.spriteX += geometry().spriteStep;
        // Turning only on the standing frame (column 1) never cuts a stride.
        if (s.spriteX >= walkingRange() && (s.animStep & 1)) {
            s.spriteMode = 2;
            // Seen for one frame only, as the next tick in mode 2 sets the facing to 3.
            s.facing = turningFacing();
        }
        break;
    case 2:
        s.facing = 3;
        s.animStep = nextQuarter(s.animStep);
        s.spriteX -= geometry().spriteStep;
        if (s.spriteX <= 0 && (s.animStep & 1)) {
            s.spriteMode = 1;
            s.facing = turningFacing();
        }
        break;
    case 3:
        s.facing = 2;
        s.animStep = nextQuarter(s.animStep);
        break;
    case 4:
        s.animStep = 2;
        s.facing = nextQuarter(s.facing);
        break;
    case 5:
        s.animStep = 0;
        // Adding 3 goes back a quarter turn without a negative value: 0 becomes 3, and 3 becomes
        // 2.
        s.facing = int8_t((s.facing + 3) & 3);
        break;
    default:
        return;
    }
    drawSprite();
}

void setSprite(int8_t mode, int8_t step, int8_t facing) {
    sprite.spriteMode = mode;
    sprite.animStep = step;
    sprite.facing = facing;
    drawSprite();
}

void drawSprite() {
    if (!composeStrip() || !sprite.panelWindow) return;
    HDC dc = GetDC(sprite.panelWindow);
    paintSprite(dc);
    ReleaseDC(sprite.panelWindow, dc);
}

// Copies the strip as last composed, so a changed background shows only after the next drawSprite.
void paintSprite(HDC dc) {
    if (!sprite.bufferDC) return;
    const Layout& l = geometry();
    BitBlt(dc, 0, l.stripTop, l.stripWidth, l.spriteHeight, sprite.bufferDC, 0, 0, SRCCOPY);
}

// The geometry and the walking state stay, so later ticks still measure against the same room.
void releaseSprite() {
    releaseBitmapDc(sprite.bufferDC, sprite.bufferBitmap, sprite.bufferOldBitmap);
    releaseBitmapDc(sprite.sheetDC, sprite.sheetBitmap, sprite.sheetOldBitmap);
    sprite.panelWindow = nullptr;
    sprite.screen = nullptr;
}

void rememberWalk() {
    // Other modes leave the saved walk alone, so a second call after the mode has changed does not
    // lose it.
    if (sprite.spriteMode == 1 || sprite.spriteMode == 2) {
        sprite.savedMode = sprite.spriteMode;
        sprite.savedFacing = sprite.facing;
    }
}
