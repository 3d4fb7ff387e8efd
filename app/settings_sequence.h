// Command 40002: the settings dialog run modally from the main window, then what its
// OK changed applied in order.
#pragma once

#include <windows.h>

#include "settings/settings.h"

// Does nothing while the dialog is already open.
void runSettingsSequence(HWND mainWnd);

// The dialog itself: IDOK when the user accepted it. Replaceable, so the sequence can be
// driven without the dialog.
extern INT_PTR (*showSettingsDialog)(HWND owner);
// The dialog told its size, the screen's, the plug-in's readiness and where the live
// values come from.
INT_PTR openSettingsDialog(HWND owner);

// The explorer list's folder, the volume bar's position and the main window's place
// when it is not minimised.
LiveSettings liveSettings();
