// The playlist's operations as far as they exist: the switchboard already routes to
// them, the playlist's own work fills them in.
#include "lists/list_panel.h"

void ListPanel::addExplorerEntry(HWND, int) {}
void ListPanel::addDroppedFile(HWND, const char*, bool) {}
int ListPanel::activatePlaylistEntry(HWND) { return -1; }
void ListPanel::removeSelectedEntry(HWND) {}
void ListPanel::clearPlaylist(HWND) {}
void ListPanel::showPlaylistFileText(HWND) {}
void ListPanel::openPlaylistCommand(HWND) {}
void ListPanel::savePlaylistCommand(HWND) {}
void ListPanel::saveSavedList() {}
int ListPanel::beginExplorerDrag(HWND, NMLISTVIEW*) { return 1; }
void ListPanel::moveExplorerDrag(HWND, int, int) {}
void ListPanel::dropExplorerDrag(HWND, int, int) {}
int ListPanel::beginPlaylistDrag(HWND, NMLISTVIEW*) { return 1; }
void ListPanel::movePlaylistDrag(HWND, int, int) {}
void ListPanel::dropPlaylistDrag(HWND, int, int) {}
