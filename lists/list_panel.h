// Owner of the explorer list and the playlist, the playing state and the folder shown.
#pragma once

class ListPanel {
public:
    // The explorer list's folder; empty until a folder has been entered.
    char currentDir[260] = {};
};

extern ListPanel* listPanel;
