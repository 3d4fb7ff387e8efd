// The main thread's message loop.
#pragma once

#include <windows.h>

// Takes every message of the thread, not only the main window's: its children's timers
// (the now-playing panel's clock and figure), the owner window's posted messages and the
// thread's own. Ends at the quit request or when mainWnd no longer exists; the exit code
// is the quit request's, 0 without one.
int runMessageLoop(HWND mainWnd);
