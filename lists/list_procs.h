// The list views' class procedures, kept when the replacement procedures take over.
#pragma once

#include <windows.h>

// id 1 explorer list, 2 playlist.
void setBaseListProc(int id, WNDPROC base);
