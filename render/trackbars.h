// The seek bar and the volume bar in the bottom band. Neither keeps the keyboard focus,
// and both show the wallpaper behind their channel.
#pragma once

#include <windows.h>
#include <commctrl.h>

class Screen;

// Creates both bars as children of the screen's window, placed from the layout, the
// volume bar at volume, and sets them up. False when either window cannot be created.
bool createTrackbars(HINSTANCE instance, const Screen& screen, int volume, HWND* seekBar, HWND* volumeBar);

// The custom-draw notification of either bar: the bar's background becomes the wallpaper
// before the channel is drawn. The custom-draw result.
// Another control's notification is left alone.
LRESULT drawTrackbarChannel(NMCUSTOMDRAW* draw, const Screen& screen, HWND seekBar, HWND volumeBar);
