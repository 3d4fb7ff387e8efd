#include "platform/popup_menu.h"

void showMenuAtCursor(HWND owner, int menuId, UINT alignment) {
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menuId));
    if (!menu) return;
    POINT at;
    GetCursorPos(&at);
    // In front, so that a click elsewhere closes the menu and the keys reach it; the
    // posted message lets the menu end before the next one opens.
    SetForegroundWindow(owner);
    TrackPopupMenu(GetSubMenu(menu, 0), alignment, at.x, at.y, 0, owner, nullptr);
    PostMessageA(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
}
