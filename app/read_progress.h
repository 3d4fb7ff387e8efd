// What the main window shows while a long playlist is read: how many songs are in so
// far, in the top band where the hints go.
#pragma once

// The lists' readProgress. Paints and timers are served meanwhile (the window repaints,
// the clock and the figure go on); the user's input waits until the reading ends, so
// nothing changes the list under it.
void showReadProgress(int rows, bool finished);
