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
