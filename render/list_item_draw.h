// The rows of the explorer list and the playlist: the playing row red, the others in
// the text colour, outlined (unless selected) when the outline setting is on.
#pragma once

#include <windows.h>
#include <commctrl.h>

class Screen;

// Which row of a list plays, asked of the lists' owner row by row as they are drawn.
struct PlayingRow {
    void* owner;
    bool (*isPlaying)(void* owner, int list, int row);
};

// The custom-draw notification of list 1 (explorer) or 2 (playlist); the custom-draw
// result.
LRESULT drawListItem(int list, NMLVCUSTOMDRAW* draw, const Screen& screen, PlayingRow playingRow);
