// The window classes of the player's own windows share one set of attributes.
#pragma once

#include <windows.h>

// Registers name with horizontal and vertical redraw, the system's application icon and
// arrow cursor, and the hollow background brush (each window paints its own background).
bool registerWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure);
