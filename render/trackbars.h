// The seek bar and the volume bar in the bottom band. Neither keeps the keyboard focus,
// and both show the wallpaper behind their channel.
#pragma once

#include <windows.h>
#include <commctrl.h>

// Creates both bars as children of the main window, placed from the layout, and sets
// them up. False when either window cannot be created.
bool createTrackbars(HINSTANCE instance);

// The custom-draw notification of either bar: the bar's background becomes the wallpaper
// before the channel is drawn. The custom-draw result.
LRESULT drawTrackbarChannel(NMCUSTOMDRAW* draw);
