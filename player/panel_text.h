// The now-playing panel's texts: the labels and values of the loaded track and the play
// modes of both lists, plain or outlined as the main window's texts are.
#pragma once

#include <windows.h>

#include <cstdint>

#include "player/now_playing.h"

class Screen;

// "REPEAT", "1-REPEAT", "RANDOM" or "NOTHING" for a play-mode setting (the lowest of
// bits 1, 2 and 4 decides).
const char* playModeText(int8_t mode);

// Draws onto dc with the panel's font, in the text colour, outlined as the screen's
// texts are; the objects it selects are put back.
void drawPanelText(HDC dc, const NowPlaying& nowPlaying, HFONT panelFont, const Screen& screen);
