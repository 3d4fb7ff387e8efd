// The list views' class procedures, kept when the replacement procedures take over.
#pragma once

#include <windows.h>

// id 1 explorer list, 2 playlist.
void setBaseListProc(int id, WNDPROC base);

// The one-second hint of a clicked row ends on this timer of the explorer view.
constexpr UINT_PTR kHintTimer = 3;
