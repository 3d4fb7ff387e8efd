// Where the status window's text and the window itself go. The text is flush left or
// flush right; the window keeps that edge, its top and its bottom on the screen, while
// its other side may hang over.
#pragma once

#include <windows.h>

// The text's left edge inside the window: 0 flush left; flush right, its width and,
// as a margin, its height in from the right edge.
int statusTextX(bool flushRight, int statusWidth, SIZE text);

// The window's top-left corner, moved back onto the screen where it left it.
POINT keepStatusOnScreen(bool flushRight, POINT topLeft, SIZE screen, SIZE status);
