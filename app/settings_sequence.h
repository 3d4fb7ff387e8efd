// Command 40002: the settings dialog run modally from the main window, then what its
// OK changed applied in order.
#pragma once

#include <windows.h>

// Does nothing while the dialog is already open.
void runSettingsSequence(HWND mainWnd);

// The dialog itself: IDOK when the user accepted it. Replaceable, so the sequence can be
// driven without the dialog.
extern INT_PTR (*showSettingsDialog)(HWND owner);
