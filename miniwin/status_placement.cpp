/*
 * Pure pixel arithmetic without window calls, usable from either thread.
 */
#include "miniwin/status_placement.h"

#include <algorithm>

// In a strip 300 wide, text of 100 by 12 starts at 300 - 100 - 12 = 188.
int statusTextX(bool flushRight, int statusWidth, SIZE text) {
    return flushRight ? statusWidth - text.cx - text.cy : 0;
}

POINT keepStatusOnScreen(bool flushRight, POINT topLeft, SIZE screen, SIZE status) {
    POINT to;
    to.x = flushRight ? std::min<LONG>(topLeft.x, screen.cx - status.cx) : std::max<LONG>(topLeft.x, 0);
    // On a screen 1080 high, a strip of 20 at 1070 goes to 1060, one at -5 to 0.
    to.y = std::min<LONG>(std::max<LONG>(topLeft.y, 0), screen.cy - status.cy);
    return to;
}
