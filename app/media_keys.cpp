/*
 * Carries out the keyboard's media keys through listPanel. registerMediaKeys sets the message
 * number that the main window's procedure compares with, and both of its routes, WM_APPCOMMAND and
 * the shell's report, end in onMediaKey.
 */
#include "app/media_keys.h"

#include "lists/list_panel.h"
#include "player/player.h"

UINT shellHookMsg = 0;

void registerMediaKeys(HWND mainWnd) {
    shellHookMsg = RegisterWindowMessageA("SHELLHOOK");
    RegisterShellHookWindow(mainWnd);
}

void unregisterMediaKeys(HWND mainWnd) { DeregisterShellHookWindow(mainWnd); }

bool onMediaKey(int command) {
    // False leaves the key to default handling.
    if (!listPanel) return false;
    switch (command) {
    case APPCOMMAND_MEDIA_PLAY_PAUSE: {
        // State 1 is paused, 2 is resumed, and anything else, including no player, starts the
        // selected row.
        const int32_t state = player ? player->nowPlaying.state : 0;
        if (state == 1) {
            listPanel->pausePlaying();
        } else if (state == 2) {
            listPanel->resumePlaying();
        } else {
            listPanel->playSelectedEntry();
        }
        return true;
    }
    case APPCOMMAND_MEDIA_STOP:
        listPanel->stopPlaying();
        return true;
    case APPCOMMAND_MEDIA_NEXTTRACK:
        listPanel->playNext();
        return true;
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
        listPanel->playPrevious();
        return true;
    }
    return false;
}
