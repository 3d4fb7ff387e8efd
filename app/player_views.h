// Where the Player shows in the main window, and the one place where what its panel
// shows is passed on to the views beyond it: the status strip, the song feed and the
// play control.
#pragma once

#include "app/main_window.h"
#include "player/player.h"

// The main window, its seek bar and screen, the program folder, the volume bar's
// position and the output device setting.
PlayerPlace playerPlace(MainWindow& w);
PlayerViews playerViews();
