// What the playlist tests share: the playlist's rows as it shows them, the messages a
// user's drop, command, click or drag sends the main window, and M3U texts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct PlaylistRow {
    std::string text;
    std::string length;
    int image;
    int type;
    std::string dir;
    std::string name;
    uint32_t seconds;
};
std::vector<PlaylistRow> playlistRows();
// The entries' names, in row order.
std::vector<std::string> playlistNames();

// Files dropped on the main window, in this order.
void dropFiles(const std::vector<std::string>& paths);
void sendCommand(int id);
// A list view notification of the explorer list (1) or the playlist (2).
void sendNotify(int list, UINT code, int item = -1);
// A left-button drag as the main window receives it: the list's begin-drag
// notification for row, then a move and the release at x, y of the main window's
// client area. The dragged row's text while the button was down.
std::string dragRow(int list, int row, int x, int y);

// "#EXTM3U" and two lines per path, CR LF ended.
std::string m3uText(const std::vector<std::string>& paths);
