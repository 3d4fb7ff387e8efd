#include "app/player_views.h"

#include <commctrl.h>

#include <cstdio>

#include "app/tray_icon.h"
#include "miniwin/mini_window.h"
#include "mixi/mixi_bridge.h"
#include "mixi/song_snapshot.h"
#include "settings/settings.h"

namespace {

// What the status band says while the song plays, by its title and, when known, its artist.
void showSongInTray(HWND mainWnd, const NowPlaying& n) {
    if (n.state != 1) {
        showTrayTip(mainWnd, nullptr);
        return;
    }
    char tip[sizeof n.titleText + sizeof n.artistText + 32];
    if (isBlankText(n.tags.artist)) {
        std::snprintf(tip, sizeof tip, "♪%s を再生中...", n.titleText);
    } else {
        std::snprintf(tip, sizeof tip, "♪%s / %s を再生中...", n.titleText, n.artistText);
    }
    showTrayTip(mainWnd, tip);
}

void showBeyondPanel(void*, const PanelShown& shown) {
    if (shown.stripText && miniWindow) miniWindow->setStatusText(shown.stripText);
    if (shown.playControl && mainWindow) mainWindow->screen.showPlayControl(shown.playControl);
    publishSong(shown.player);
    if (shown.hasEvent && mainWindow) showSongInTray(mainWindow->mainWnd, shown.player.nowPlaying);
    // The feed's plug-in reads the song from the host's title; pausing keeps it.
    const bool titleChanged =
        shown.hasEvent && (shown.event == PanelEvent::Started || shown.event == PanelEvent::Stopped);
    if (titleChanged && mixiBridge && mainWindow) mixiBridge->setHostTitle(mainWindow->screen.statusText);
}

}  // namespace

PlayerPlace playerPlace(MainWindow& w) {
    const int volume = int(SendMessageA(w.volumeBar, TBM_GETPOS, 0, 0));
    return {w.mainWnd, w.seekBar, &w.screen, w.exeDir, volume, settings ? settings->OD : ""};
}

PlayerViews playerViews() { return {nullptr, showBeyondPanel}; }
