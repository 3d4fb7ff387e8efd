// The play-control buttons of the bottom band.
#pragma once

// Play, pause and resume share one place: shows the one of these three with this
// command id, without activating it, and hides the other two.
void showPlayControl(int commandId);
