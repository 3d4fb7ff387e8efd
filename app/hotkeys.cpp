/*
 * Registers the hotkey words from the settings for the main window, remembers which ones were
 * refused, and turns each hotkey message into an action. Every message first passes the repeat
 * filter, then goes to the minimise toggle or the list panel. The list last focused, kept in the
 * panel, also decides which menu the menu key opens.
 */
#include "app/hotkeys.h"

#include <commctrl.h>

#include "app/hotkey_repeat.h"
#include "app/minimise.h"
#include "lists/list_panel.h"
#include "platform/popup_menu.h"
#include "res/resource_ids.h"
#include "settings/settings.h"

namespace {

// The ids of H1 to H7, in that order.
enum HotkeyId : int {
    kExplorerKey = 1024,
    kPlaylistKey = 1025,
    kNextKey = 1026,
    kPreviousKey = 1027,
    kStopKey = 1028,
    kMenuKey = 1029,
    kMinimiseKey = 1032,
};
// Index i here belongs to word i in registerHotkeys, so both orders must match. The ids have a gap
// after 1029 and cannot be computed from the index.
constexpr int kHotkeyIds[] = {kExplorerKey, kPlaylistKey, kNextKey, kPreviousKey, kStopKey, kMenuKey, kMinimiseKey};
// Taken for a moment to learn whether a combination is free; no hotkey of ours.
constexpr int kProbeId = 0xBFFF;

uint8_t missing = 0;

// A system that does not know MOD_NOREPEAT refuses the flag, not the combination.
bool registerWord(HWND mainWnd, int id, uint16_t word) {
    const UINT modifiers = hotkeyModifiers(word);
    const UINT key = word & 0xFF;
    if (RegisterHotKey(mainWnd, id, modifiers | MOD_NOREPEAT, key)) return true;
    return GetLastError() != ERROR_HOTKEY_ALREADY_REGISTERED && RegisterHotKey(mainWnd, id, modifiers, key);
}

// The window stays as it is (a minimised one stays hidden): only the keys go to the list.
void focusList(HWND mainWnd, int list) {
    listPanel->focusList = list;
    SetForegroundWindow(mainWnd);
    SetFocus(listPanel->viewOf(list));
}

int menuForFocusedList() {
    switch (listPanel->focusList) {
    case ListPanel::ExplorerList:
        return IDM_EXPLORER;
    case ListPanel::PlayList:
        return IDM_PLAYLIST;
    }
    return IDM_MAIN;
}

}  // namespace

UINT hotkeyModifiers(uint16_t word) {
    const unsigned flags = word >> 8;
    UINT modifiers = 0;
    // The flags need translating because the two sets number them differently: Alt is 4 in a
    // hotkey word but 1 for RegisterHotKey. A high byte of 5, Shift and Alt, becomes MOD_SHIFT |
    // MOD_ALT, also 5 but with the bits swapped.
    if (flags & HOTKEYF_ALT) modifiers |= MOD_ALT;
    if (flags & HOTKEYF_CONTROL) modifiers |= MOD_CONTROL;
    if (flags & HOTKEYF_SHIFT) modifiers |= MOD_SHIFT;
    return modifiers;
}

void registerHotkeys(HWND mainWnd) {
    const Settings& s = *settings;
    const uint16_t words[] = {s.H1, s.H2, s.H3, s.H4, s.H5, s.H6, s.H7};
    missing = 0;
    for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) {
        // A refused H3 sets bit 2, value 4. If H1 and H2 are equal, H1 gets the combination and H2
        // is marked.
        if (!registerWord(mainWnd, kHotkeyIds[i], words[i]) && words[i] != 0) missing |= uint8_t(1u << i);
    }
}

void unregisterHotkeys(HWND mainWnd) {
    for (int id : kHotkeyIds) UnregisterHotKey(mainWnd, id);
}

uint8_t missingHotkeys() { return missing; }

bool isHotkeyFree(HWND mainWnd, uint16_t word) {
    if (!registerWord(mainWnd, kProbeId, word)) return false;
    UnregisterHotKey(mainWnd, kProbeId);
    return true;
}

void onHotkey(HWND mainWnd, WPARAM id, LPARAM lParam) {
    // Asked before anything else, since the filter tracks the held key from the messages it sees.
    if (!isNewHotkeyPress(id, HIWORD(lParam))) return;
    // Handled ahead of the panel test, so minimising works without a list panel.
    if (id == kMinimiseKey) {
        toggleMinimised(mainWnd);
        return;
    }
    if (!listPanel) return;
    switch (id) {
    case kExplorerKey:
        focusList(mainWnd, ListPanel::ExplorerList);
        break;
    case kPlaylistKey:
        focusList(mainWnd, ListPanel::PlayList);
        break;
    case kNextKey:
        listPanel->playNext();
        break;
    case kPreviousKey:
        listPanel->playPrevious();
        break;
    case kStopKey:
        listPanel->stopPlaying();
        break;
    case kMenuKey:
        showMenuAtCursor(mainWnd, menuForFocusedList(), TPM_RIGHTALIGN);
        break;
    }
}
