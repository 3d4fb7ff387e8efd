#include "render/trackbars.h"

#include <commctrl.h>

#include "app/layout.h"
#include "app/main_window.h"
#include "settings/settings.h"

namespace {

constexpr int seekBarId = 4;
constexpr int volumeBarId = 5;

HWND createBar(HINSTANCE instance, DWORD style, int id, int x, int y, int width, int height) {
    return CreateWindowExA(WS_EX_TRANSPARENT, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | style, x, y,
                           width, height, mainWindow->mainWnd, reinterpret_cast<HMENU>(INT_PTR(id)),
                           instance, nullptr);
}

void setUpBar(HWND bar, int position) {
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    SendMessageA(bar, TBM_SETPAGESIZE, 0, 16);
    SendMessageA(bar, TBM_SETLINESIZE, 0, 8);
    SendMessageA(bar, TBM_SETPOS, TRUE, position);
    SendMessageA(bar, TBM_SETTICFREQ, 16, 0);
}

}  // namespace

bool createTrackbars(HINSTANCE instance) {
    const int w = mainWindow->clientWidth;
    const int h = mainWindow->clientHeight;
    const Layout& l = layout;

    mainWindow->seekBar = createBar(instance, WS_DISABLED | TBS_AUTOTICKS | TBS_NOTICKS | TBS_ENABLESELRANGE,
                                    seekBarId, w - l.timeRight - l.seekWidth - 16,
                                    h + l.seekAdjust - ((l.bottomBand - l.seekHeight) >> 1) - l.seekHeight,
                                    l.seekWidth, l.seekHeight);
    if (!mainWindow->seekBar) return false;
    setUpBar(mainWindow->seekBar, 0);

    mainWindow->volumeBar = createBar(instance, TBS_TOOLTIPS | TBS_NOTICKS | TBS_BOTH | TBS_AUTOTICKS,
                                      volumeBarId, l.volumeIconX + l.volumeIconSize,
                                      h - l.bottomBand + l.volumeTop, l.volumeWidth, l.volumeHeight);
    if (!mainWindow->volumeBar) return false;
    setUpBar(mainWindow->volumeBar, settings->VL);
    SendMessageA(mainWindow->volumeBar, TBM_SETTIPSIDE, TBTS_BOTTOM, 0);
    return true;
}
