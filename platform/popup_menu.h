// The program's popup menus: each is a menu resource whose first sub-menu opens at the
// cursor and sends its command to the owner.
#pragma once

#include <windows.h>

// A menu of the resources at the cursor, its first sub-menu tracked with the owner,
// which hears WM_ENTERMENULOOP as the menu opens.
void showMenuAtCursor(HWND owner, int menuId, UINT alignment);
