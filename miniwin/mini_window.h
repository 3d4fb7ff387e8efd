// The floating strip that shows the playing song while the main window is minimised.
#pragma once

class MiniWindow {};

extern MiniWindow* miniWindow;
