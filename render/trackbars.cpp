/*
 * Creates the seek and volume bars and makes their background look transparent. Each bar is a
 * standard trackbar whose procedure is replaced by trackbarProc, which hands the focus back to the
 * parent and skips erasing. The background comes later, through the custom-draw notification:
 * drawTrackbarChannel asks for item stages and, just before the channel is drawn, has
 * showWallpaperBehind put the matching piece of the back buffer under the bar. The screen has to
 * be measured and its layout filled before the bars are created, since both their places and the
 * copied piece are computed from them.
 */
#include "render/trackbars.h"

#include "render/screen.h"

namespace {

constexpr int seekBarId = 4;
constexpr int volumeBarId = 5;

RECT seekBarPlace(const Screen& screen) {
    const int w = screen.clientWidth, h = screen.clientHeight;
    const Layout& l = screen.layout();
    // The 16 is a gap before the time text: 800 - 110 - 240 - 16 = 434.
    const int x = w - l.timeRight - l.seekWidth - 16;
    // Centred in the band, then moved down by seekAdjust: 450 + 4 - 6 - 22 = 426.
    const int y = h + l.seekAdjust - ((l.bottomBand - l.seekHeight) >> 1) - l.seekHeight;
    return {x, y, x + l.seekWidth, y + l.seekHeight};
}

RECT volumeBarPlace(const Screen& screen) {
    const Layout& l = screen.layout();
    // Starts where the icon ends: 306 + 16 = 322 at the smallest size, so a bar 100 wide ends at
    // 422, short of the seek bar at 434.
    const int x = l.volumeIconX + l.volumeIconSize;
    const int y = screen.clientHeight - l.bottomBand + l.volumeTop;
    return {x, y, x + l.volumeWidth, y + l.volumeHeight};
}

// The class procedure each bar had before; kept in the bar itself.
WNDPROC replacedProc(HWND bar) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(bar, GWLP_USERDATA)); }

LRESULT CALLBACK trackbarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS: {
        // The keys belong to the main window. The bar hears of the focus first, so that
        // losing it again clears its focus rectangle.
        const LRESULT result = CallWindowProcA(replacedProc(bar), bar, message, wParam, lParam);
        SetFocus(GetParent(bar));
        return result;
    }
    // Skips the class's own erase; the wallpaper is put in at the channel stage instead.
    case WM_ERASEBKGND:
        return 0;
    }
    return CallWindowProcA(replacedProc(bar), bar, message, wParam, lParam);
}

HWND createBar(HINSTANCE instance, HWND parent, DWORD style, int id, const RECT& place) {
    HWND bar = CreateWindowExA(WS_EX_TRANSPARENT, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | style, place.left,
                               place.top, place.right - place.left, place.bottom - place.top, parent,
                               reinterpret_cast<HMENU>(INT_PTR(id)), instance, nullptr);
    if (bar) {
        // The old procedure is stored before the new one goes in, because trackbarProc looks it up
        // for the first message it passes on. The bar's user data is therefore taken and must not
        // be used for anything else.
        SetWindowLongPtrA(bar, GWLP_USERDATA, GetWindowLongPtrA(bar, GWLP_WNDPROC));
        SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(trackbarProc));
    }
    return bar;
}

void setUpBar(HWND bar, int position) {
    // The range goes before the position: a trackbar starts with 0 to 100 and would cut a position
    // of 204 down to 100.
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    SendMessageA(bar, TBM_SETPAGESIZE, 0, 16);
    SendMessageA(bar, TBM_SETLINESIZE, 0, 8);
    SendMessageA(bar, TBM_SETPOS, TRUE, position);
    SendMessageA(bar, TBM_SETTICFREQ, 16, 0);
}

// A w x h monochrome bitmap in a memory DC of its own.
struct MonoCanvas {
    // A new memory DC holds a monochrome bitmap, so a bitmap compatible with it, not with the
    // bar's DC, is monochrome as well.
    MonoCanvas(HDC like, int w, int h) : dc(CreateCompatibleDC(like)), bitmap(CreateCompatibleBitmap(dc, w, h)) {
        previous = SelectObject(dc, bitmap);
    }
    ~MonoCanvas() {
        // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MonoCanvas(const MonoCanvas&) = delete;
    MonoCanvas& operator=(const MonoCanvas&) = delete;

    // dc stays declared before bitmap: members are initialised in this order, and the bitmap is
    // created from dc.
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

// Every pixel of the bar that is black stays black; every other one shows the wallpaper.
void showWallpaperBehind(HDC barDc, HWND bar, const RECT& place, const Screen& screen) {
    const int w = place.right - place.left, h = place.bottom - place.top;
    // These colours serve both directions: they decide which pixels become 1 in the monochrome
    // copy, and they turn a 1 back into black and a 0 into white when it is drawn on the bar.
    const COLORREF previousBack = SetBkColor(barDc, RGB(0, 0, 0));
    const COLORREF previousText = SetTextColor(barDc, RGB(255, 255, 255));
    {
        RECT client = {};
        GetClientRect(bar, &client);
        // Colour to monochrome: the background colour (black) becomes 1, the rest 0.
        MonoCanvas black(barDc, w, h);
        // Taken before the wallpaper overwrites the bar's pixels.
        BitBlt(black.dc, 0, 0, w, h, barDc, client.left, client.top, SRCCOPY);
        MonoCanvas mask(barDc, w, h);
        BitBlt(mask.dc, 0, 0, w, h, black.dc, 0, 0, SRCCOPY);
        screen.copyBackground(barDc, 0, 0, w, h, place.left, place.top);
        // XOR, AND, XOR merge the two pictures. For a wallpaper byte of 0x35, a pixel that was not
        // black goes 0xCA, 0xCA, 0x35 and ends as wallpaper; a black one goes 0x35, 0, 0 and ends
        // black.
        BitBlt(barDc, 0, 0, w, h, black.dc, 0, 0, SRCINVERT);
        BitBlt(barDc, 0, 0, w, h, mask.dc, 0, 0, SRCAND);
        BitBlt(barDc, 0, 0, w, h, black.dc, 0, 0, SRCINVERT);
    }
    SetTextColor(barDc, previousText);
    SetBkColor(barDc, previousBack);
}

}  // namespace

bool createTrackbars(HINSTANCE instance, const Screen& screen, int volume, HWND* seekBar, HWND* volumeBar) {
    *seekBar = createBar(instance, screen.window, WS_DISABLED | TBS_AUTOTICKS | TBS_NOTICKS | TBS_ENABLESELRANGE,
                         seekBarId, seekBarPlace(screen));
    if (!*seekBar) return false;
    setUpBar(*seekBar, 0);

    *volumeBar = createBar(instance, screen.window, TBS_TOOLTIPS | TBS_NOTICKS | TBS_BOTH | TBS_AUTOTICKS, volumeBarId,
                           volumeBarPlace(screen));
    // The seek bar exists already at this point and stays in *seekBar, as a child of the screen's
    // window.
    if (!*volumeBar) return false;
    setUpBar(*volumeBar, volume);
    SendMessageA(*volumeBar, TBM_SETTIPSIDE, TBTS_BOTTOM, 0);
    return true;
}

LRESULT drawTrackbarChannel(NMCUSTOMDRAW* draw, const Screen& screen, HWND seekBar, HWND volumeBar) {
    HWND bar = draw->hdr.hwndFrom;
    // Only the two bars: another control's notification with the same number is left alone.
    if (bar != seekBar && bar != volumeBar) return CDRF_DODEFAULT;
    // Without this answer the control sends no item stages, and the channel stage below would not
    // arrive.
    if (draw->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->dwDrawStage == CDDS_ITEMPREPAINT && draw->dwItemSpec == TBCD_CHANNEL && screen.hasBackground()) {
        // The place is computed again from the layout, in the main window's client coordinates,
        // which are also those of the back buffer.
        showWallpaperBehind(draw->hdc, bar, bar == seekBar ? seekBarPlace(screen) : volumeBarPlace(screen), screen);
    }
    return CDRF_DODEFAULT;
}
