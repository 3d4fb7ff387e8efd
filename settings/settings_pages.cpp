// The pages of the settings dialog: each loads its controls from the settings record
// when it is made and shows itself only when it is the selected tab's page. What the
// user changes stays in the controls until the host's OK reads them.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "res/settings_dialog_ids.h"
#include "settings/settings.h"
#include "settings/settings_dialog.h"

namespace {

INT_PTR finishLoading(HWND page, int index) {
    ShowWindow(page, settings->settingsTab == index ? SW_SHOW : SW_HIDE);
    return TRUE;
}

bool clicked(WPARAM wParam, int id) { return LOWORD(wParam) == id && HIWORD(wParam) == BN_CLICKED; }

void check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// A play mode is read bit by bit, the lowest bit first, as the player reads it.
void checkPlayMode(HWND page, int mode, int none, int repeat, int oneSong, int random) {
    const int id = mode & 1 ? repeat : mode & 2 ? oneSong : mode & 4 ? random : none;
    CheckRadioButton(page, none, random, id);
}

// The status window's alignment only means something while it is shown.
void enableAlignment(HWND page, bool on) {
    EnableWindow(GetDlgItem(page, IDC_ALIGN_LEFT), on);
    EnableWindow(GetDlgItem(page, IDC_ALIGN_RIGHT), on);
}

// The system's default first, then the devices there are now, then the chosen one when it
// is not there now, so that OK without a change keeps it.
void listOutputDevices(HWND page) {
    HWND list = GetDlgItem(page, IDC_OUTPUT_DEVICE);
    SendMessageA(list, CB_ADDSTRING, 0, LPARAM("既定のデバイス"));
    LRESULT chosen = 0;
    const SettingsDialogPlace& place = openDialogPlace();
    for (int device = 1; const char* name = place.outputDeviceName ? place.outputDeviceName(device) : nullptr;
         ++device) {
        char stored[sizeof settings->OD];
        storableDeviceName(name, stored, sizeof stored);
        const LRESULT row = SendMessageA(list, CB_ADDSTRING, 0, LPARAM(stored));
        if (settings->OD[0] && std::strcmp(stored, settings->OD) == 0) chosen = row;
    }
    if (settings->OD[0] && chosen == 0) chosen = SendMessageA(list, CB_ADDSTRING, 0, LPARAM(settings->OD));
    SendMessageA(list, CB_SETCURSEL, WPARAM(chosen), 0);
}

// Paused or playing only means something when the song is resumed.
void enableResumeStart(HWND page, bool on) {
    EnableWindow(GetDlgItem(page, IDC_RESUME_PLAYING), on);
    EnableWindow(GetDlgItem(page, IDC_RESUME_PAUSED), on);
}

constexpr int hotkeyControls[7] = {IDC_HOTKEY_EXPLORER, IDC_HOTKEY_PLAYLIST, IDC_HOTKEY_NEXT,    IDC_HOTKEY_PREVIOUS,
                                   IDC_HOTKEY_STOP,     IDC_HOTKEY_MENU,     IDC_HOTKEY_MINIMISE};
constexpr int takenMarks[7] = {IDC_TAKEN_EXPLORER, IDC_TAKEN_PLAYLIST, IDC_TAKEN_NEXT,   IDC_TAKEN_PREVIOUS,
                               IDC_TAKEN_STOP,     IDC_TAKEN_MENU,     IDC_TAKEN_MINIMISE};

bool isHotkeyControl(int id) {
    for (int control : hotkeyControls) {
        if (control == id) return true;
    }
    return false;
}

// A combination the player cannot have is marked: a stored one by what the program
// found when it last registered it, one typed since by asking now. A combination an
// earlier hotkey of the page has is taken by that one.
void markTakenHotkeys(HWND page) {
    const SettingsDialogPlace& place = openDialogPlace();
    const Settings& s = *settings;
    const uint16_t stored[7] = {s.H1, s.H2, s.H3, s.H4, s.H5, s.H6, s.H7};
    uint16_t words[7];
    readHotkeys(page, words);
    for (int i = 0; i < 7; ++i) {
        bool taken = false;
        for (int earlier = 0; earlier < i; ++earlier) taken = taken || words[earlier] == words[i];
        if (words[i] == stored[i]) {
            taken = taken || (place.missingHotkeys >> i & 1) != 0;
        } else if (!taken && place.isHotkeyFree) {
            taken = !place.isHotkeyFree(place.caller, words[i]);
        }
        SetDlgItemTextA(page, takenMarks[i], taken && words[i] != 0 ? "使用中" : "");
    }
}

}  // namespace

INT_PTR CALLBACK wallpaperPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemTextA(page, IDC_WALLPAPER_PATH, settings->WP);
        return finishLoading(page, WallpaperPage);
    }
    if (message == WM_COMMAND && clicked(wParam, IDC_BROWSE_WALLPAPER)) {
        chooseWallpaperFile(page);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK playPageProc(HWND page, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        checkPlayMode(page, settings->MP, IDC_EXPLORER_NO_REPEAT, IDC_EXPLORER_REPEAT, IDC_EXPLORER_ONE_SONG,
                      IDC_EXPLORER_RANDOM);
        checkPlayMode(page, settings->PP, IDC_PLAYLIST_NO_REPEAT, IDC_PLAYLIST_REPEAT, IDC_PLAYLIST_ONE_SONG,
                      IDC_PLAYLIST_RANDOM);
        listOutputDevices(page);
        check(page, IDC_GAPLESS, settings->GP == 1);
        return finishLoading(page, PlayPage);
    }
    return FALSE;
}

INT_PTR CALLBACK windowPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        const int ws = settings->WS;
        CheckRadioButton(page, IDC_SIZE_800, IDC_SIZE_1600,
                         ws == 2 ? IDC_SIZE_1600 : ws == 1 ? IDC_SIZE_1280 : IDC_SIZE_800);
        check(page, IDC_OUTLINE, settings->ST == 1);
        return finishLoading(page, WindowPage);
    }
    if (message == WM_COMMAND && clicked(wParam, IDC_MAIN_FONT)) {
        chooseMainFont(page);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK minimisedPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        check(page, IDC_SHOW_STATUS, settings->MS == 1);
        if (settings->MS != 1) enableAlignment(page, false);
        CheckRadioButton(page, IDC_ALIGN_LEFT, IDC_ALIGN_RIGHT, settings->MA == 1 ? IDC_ALIGN_RIGHT : IDC_ALIGN_LEFT);
        check(page, IDC_STATUS_OUTLINE, settings->MT == 1);
        return finishLoading(page, MinimisedPage);
    }
    if (message == WM_COMMAND && clicked(wParam, IDC_SHOW_STATUS)) {
        enableAlignment(page, IsDlgButtonChecked(page, IDC_SHOW_STATUS) == BST_CHECKED);
        return TRUE;
    }
    if (message == WM_COMMAND && clicked(wParam, IDC_STATUS_FONT)) {
        chooseStatusFont(page);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK keyboardPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        const uint16_t words[7] = {settings->H1, settings->H2, settings->H3, settings->H4,
                                   settings->H5, settings->H6, settings->H7};
        for (int i = 0; i < 7; ++i) SendDlgItemMessageA(page, hotkeyControls[i], HKM_SETHOTKEY, words[i], 0);
        markTakenHotkeys(page);
        return finishLoading(page, KeyboardPage);
    }
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && isHotkeyControl(LOWORD(wParam))) {
        markTakenHotkeys(page);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK mixiPageProc(HWND page, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        check(page, IDC_SEND_SONG, settings->MI == 1);
        // Without the plug-in the setting is kept as it is but cannot be changed.
        if (!openDialogPlace().pluginReady) EnableWindow(GetDlgItem(page, IDC_SEND_SONG), FALSE);
        return finishLoading(page, MixiPage);
    }
    return FALSE;
}

INT_PTR CALLBACK loudnessPageProc(HWND page, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        // In the order of RG's values.
        for (const char* mode : {"しない", "トラックゲイン", "アルバムゲイン", "自動（ランダム時はトラック）"})
            SendDlgItemMessageA(page, IDC_LOUDNESS_MODE, CB_ADDSTRING, 0, LPARAM(mode));
        const int8_t mode = settings->RG >= kLoudnessOff && settings->RG <= kLoudnessAuto ? settings->RG : kLoudnessOff;
        SendDlgItemMessageA(page, IDC_LOUDNESS_MODE, CB_SETCURSEL, WPARAM(mode), 0);
        const int spins[2] = {IDC_LOUDNESS_PREAMP_SPIN, IDC_LOUDNESS_UNTAGGED_SPIN};
        const int boxes[2] = {IDC_LOUDNESS_PREAMP, IDC_LOUDNESS_UNTAGGED};
        const int8_t gains[2] = {settings->RA, settings->RU};
        for (int i = 0; i < 2; ++i) {
            SendDlgItemMessageA(page, spins[i], UDM_SETBUDDY, WPARAM(GetDlgItem(page, boxes[i])), 0);
            SendDlgItemMessageA(page, spins[i], UDM_SETRANGE32, WPARAM(kLoudnessMinDb), LPARAM(kLoudnessMaxDb));
            const int db = gains[i] < kLoudnessMinDb ? kLoudnessMinDb : gains[i] > kLoudnessMaxDb ? kLoudnessMaxDb : gains[i];
            SendDlgItemMessageA(page, spins[i], UDM_SETPOS32, 0, LPARAM(db));
        }
        return finishLoading(page, LoudnessPage);
    }
    return FALSE;
}

INT_PTR CALLBACK listsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        check(page, IDC_RESUME_SONG, settings->RS == 1);
        CheckRadioButton(page, IDC_RESUME_PLAYING, IDC_RESUME_PAUSED,
                         settings->RP == 1 ? IDC_RESUME_PAUSED : IDC_RESUME_PLAYING);
        if (settings->RS != 1) enableResumeStart(page, false);
        check(page, IDC_SHOW_IMAGES, settings->CS == 1);
        return finishLoading(page, ListsPage);
    }
    if (message == WM_COMMAND && clicked(wParam, IDC_RESUME_SONG)) {
        enableResumeStart(page, IsDlgButtonChecked(page, IDC_RESUME_SONG) == BST_CHECKED);
        return TRUE;
    }
    return FALSE;
}

bool readLoudnessDb(HWND page, int id, int8_t& db) {
    BOOL number = FALSE;
    const int typed = int(GetDlgItemInt(page, id, &number, TRUE));
    if (!number) return false;
    db = int8_t(typed < kLoudnessMinDb ? kLoudnessMinDb : typed > kLoudnessMaxDb ? kLoudnessMaxDb : typed);
    return true;
}

// The hotkey words of the keyboard page, H1-H7 in order.
void readHotkeys(HWND page, uint16_t (&words)[7]) {
    for (int i = 0; i < 7; ++i) words[i] = uint16_t(SendDlgItemMessageA(page, hotkeyControls[i], HKM_GETHOTKEY, 0, 0));
}
