// What the main window shows over its wallpaper: the back buffer every control copies
// its background from, the band texts (status or hint, time), the volume icon, the six
// play-control buttons, and the fonts, brushes and pen they are drawn with. The shell
// owns it and hands it to the lists, the player and the status strip, which draw
// through it and never reach the main window itself.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "render/layout.h"
#include "render/outlined_text.h"

class Screen {
public:
    // The layout is the shell's; the screen reads it and, as it builds the button
    // images, chooses their values in it.
    explicit Screen(Layout& layout) : layout_(layout) {}
    // Releases every drawing object it still holds.
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // What every window over the screen is placed and drawn by.
    const Layout& layout() const { return layout_; }

    // The window drawn on and its client size.
    void measure(HWND mainWnd);

    // Back buffer and volume icon; loading ends by building the button images and
    // releasing begins by releasing them, since they are composed over the back buffer.
    void loadWallpaper(HINSTANCE instance);
    void releaseWallpaper();

    // The two fonts of the bands, the text and playing brushes and the outline pen.
    void createTextResources();
    void releaseTextResources();
    // The outline setting is on and the objects to draw it exist: without them a path
    // would be stroked and filled in the DC's stock colours.
    bool outlinesText() const;
    // Opens an outlined-text path in dc with the text brush (the playing one for the
    // playing row); close it with endOutlinedText.
    OutlineObjects beginOutline(HDC dc, bool playing) const;
    // The main window's paint: both bands from the back buffer, the status or hint text,
    // the time and the volume icon, outlined when the setting asks for it.
    void paint(HWND window);

    // The six play-control buttons and their images (wallpaper piece plus recoloured
    // glyph); the images follow the current text colour and outline setting.
    void createButtons(HINSTANCE instance);
    void buildButtonImages(HINSTANCE instance);
    void releaseButtonImages();
    // Play, pause and resume share one place: shows the one of these three with this
    // command id, without activating it, and hides the other two.
    void showPlayControl(int commandId);

    // Copies the back buffer's w x h piece at (fromX, fromY) to (x, y) of dc; nothing
    // without a back buffer. False then.
    bool copyBackground(HDC dc, int x, int y, int w, int h, int fromX, int fromY) const;
    bool hasBackground() const { return wallpaperDc != nullptr; }

    // The band texts, cut on a character boundary at most limit bytes long (the
    // buffer's size when 0). They show at the next paint.
    void setStatusText(const char* text, size_t limit = 0);
    void setTimeText(const char* text);
    // The hint replaces the status text until it ends; both repaint the top band. Each
    // hint shown has a number, so that whoever showed one can end that one only: a hint
    // shown since by someone else stays.
    uint32_t showHint(const char* text);
    void endHint();
    void endHint(uint32_t shown);

    HWND window = nullptr;
    int32_t clientWidth = 0, clientHeight = 0;
    HFONT titleFont = nullptr, timeFont = nullptr;
    char statusText[260] = {};
    char timeText[64] = {};
    uint8_t hintActive = 0;
    char hintText[260] = {};
    uint32_t hintShown = 0;  // the number of the hint shown last
    HDC wallpaperDc = nullptr;
    HBITMAP wallpaperBitmap = nullptr;
    HGDIOBJ wallpaperDcOldBitmap = nullptr;
    HDC volumeIconDc = nullptr;
    HBITMAP volumeIconBitmap = nullptr;
    HGDIOBJ volumeIconDcOldBitmap = nullptr;
    HBRUSH textBrush = nullptr, playingBrush = nullptr;
    HPEN outlinePen = nullptr;
    // Play, pause, resume, stop, next, previous.
    HWND buttons[6] = {};
    HBITMAP buttonImages[6] = {};

private:
    void invalidateTopBand();

    Layout& layout_;
};
