// The seek bar and the volume bar in the bottom band.
#pragma once

#include <windows.h>

// Creates both bars as children of the main window, placed from the layout, and sets
// them up. False when either window cannot be created.
bool createTrackbars(HINSTANCE instance);
