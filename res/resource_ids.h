// Resource numbers. Other parts of the program and the resource script share them.
#pragma once

#define IDI_APP 103
#define IDI_FOLDER 104
#define IDI_AUDIO_FILE 105
#define IDI_PARENT_FOLDER 106
#define IDI_FIXED_DRIVE 107
#define IDI_REMOVABLE_DRIVE 116
#define IDI_CD_DRIVE 117
#define IDI_PLAYLIST_FILE 170
#define IDI_DESKTOP 174

#define IDB_WALLPAPER 122
#define IDB_WALKING_FIGURE 172
#define IDB_VOLUME_ICON 181

// Menus: the main window's and the panel's, the explorer list's, the playlist's, and the
// status window's.
#define IDM_MAIN 118
#define IDM_EXPLORER 119
#define IDM_PLAYLIST 120
#define IDM_STATUS 171

// Commands of the menus and buttons.
#define IDC_CANCEL_MENU 2
#define IDC_EXIT 8
#define IDC_PLAY 114
#define IDC_STOP 115
#define IDC_PAUSE 123
#define IDC_RESUME 124
#define IDC_NEXT 125
#define IDC_PREVIOUS 126
#define IDC_SETTINGS 40002
#define IDC_ADD_TO_PLAYLIST 40005
#define IDC_REMOVE_FROM_PLAYLIST 40007
#define IDC_OPEN_PLAYLIST 40008
#define IDC_SAVE_PLAYLIST 40009
#define IDC_CLEAR_PLAYLIST 40010
#define IDC_RESTORE_WINDOW 40011
#define IDC_GO_TO_PLAYING_FOLDER 40014
