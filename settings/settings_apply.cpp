// The settings dialog's OK: what the pages hold becomes the settings, each change is
// flagged for the main window to apply, and the file is written at once.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>

#include "formats/cp932.h"
#include "res/settings_dialog_ids.h"
#include "settings/settings.h"
#include "settings/settings_dialog.h"

namespace {

bool isOn(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

template <class Field>
void store(Field& field, int value, uint8_t& changed) {
    changed = field != Field(value);
    field = Field(value);
}

int playModeOf(HWND page, int repeat, int oneSong, int random) {
    return isOn(page, repeat) ? 1 : isOn(page, oneSong) ? 2 : isOn(page, random) ? 4 : 0;
}

int32_t& heightTag(int8_t ws, int32_t& size0, int32_t& size1, int32_t& size2) {
    return ws == 2 ? size2 : ws == 1 ? size1 : size0;
}

}  // namespace

void Settings::applySettingsDialog(const SettingsPages& pages, const LiveSettings& live) {
    // A page that could not be made shows nothing and changes nothing: its settings stay.
    wallpaperChanged = explorerModeChanged = playlistModeChanged = windowSizeChanged = outlineChanged = 0;
    statusShowChanged = statusAlignChanged = statusOutlineChanged = outputDeviceChanged = 0;

    if (HWND wallpaper = pages.page[WallpaperPage]) {
        // The edit box holds whatever was typed or pasted; the path is cut at a character.
        HWND pathBox = GetDlgItem(wallpaper, IDC_WALLPAPER_PATH);
        std::string typed(size_t(GetWindowTextLengthA(pathBox)) + 1, '\0');
        typed.resize(size_t(GetWindowTextA(pathBox, typed.data(), int(typed.size()))));
        char newWallpaper[sizeof WP];
        formats::cp932CopyCut(newWallpaper, sizeof newWallpaper, typed.data(), typed.size());
        wallpaperChanged = std::strcmp(newWallpaper, WP) != 0;
        std::memcpy(WP, newWallpaper, sizeof WP);
    }

    if (live.folder) formats::cp932CopyCut(LD, sizeof LD, live.folder, std::strlen(live.folder));

    if (HWND play = pages.page[PlayPage]) {
        store(MP, playModeOf(play, IDC_EXPLORER_REPEAT, IDC_EXPLORER_ONE_SONG, IDC_EXPLORER_RANDOM),
              explorerModeChanged);
        store(PP, playModeOf(play, IDC_PLAYLIST_REPEAT, IDC_PLAYLIST_ONE_SONG, IDC_PLAYLIST_RANDOM),
              playlistModeChanged);
        // Row 0 is the system's default; the rows' texts are names as the file keeps them.
        HWND devices = GetDlgItem(play, IDC_OUTPUT_DEVICE);
        const LRESULT row = SendMessageA(devices, CB_GETCURSEL, 0, 0);
        char device[sizeof OD] = {};
        if (row > 0 && SendMessageA(devices, CB_GETLBTEXTLEN, WPARAM(row), 0) < LRESULT(sizeof device))
            SendMessageA(devices, CB_GETLBTEXT, WPARAM(row), LPARAM(device));
        outputDeviceChanged = std::strcmp(device, OD) != 0;
        std::memcpy(OD, device, sizeof OD);
        GP = isOn(play, IDC_GAPLESS);
    }
    if (HWND lists = pages.page[ListsPage]) {
        RS = isOn(lists, IDC_RESUME_SONG);
        RP = isOn(lists, IDC_RESUME_PAUSED);
        store(CS, isOn(lists, IDC_SHOW_IMAGES), imageListingChanged);
    }
    if (HWND window = pages.page[WindowPage]) {
        store(WS, isOn(window, IDC_SIZE_1600) ? 2 : isOn(window, IDC_SIZE_1280) ? 1 : 0, windowSizeChanged);
        store(ST, isOn(window, IDC_OUTLINE), outlineChanged);
    }
    if (HWND minimised = pages.page[MinimisedPage]) {
        store(MS, isOn(minimised, IDC_SHOW_STATUS), statusShowChanged);
        store(MA, isOn(minimised, IDC_ALIGN_RIGHT), statusAlignChanged);
        store(MT, isOn(minimised, IDC_STATUS_OUTLINE), statusOutlineChanged);
    }

    if (live.hasWindowPlace) {
        PX = live.windowPlace.x;
        PY = live.windowPlace.y;
    }
    if (live.volume >= 0) VL = live.volume;

    // With a new window size both sizes keep their height tags: the height chosen in the
    // font dialog belongs to the size the dialog was opened at.
    JA = editMainColor;
    mainFont = editMainFont;
    if (!windowSizeChanged) heightTag(WS, JG, JH, JI) = mainFont.lfHeight;
    KA = editStatusColor;
    statusFont = editStatusFont;
    if (!windowSizeChanged) heightTag(WS, KG, KH, KI) = statusFont.lfHeight;

    if (HWND keyboard = pages.page[KeyboardPage]) {
        uint16_t words[7];
        readHotkeys(keyboard, words);
        H1 = words[0];
        H2 = words[1];
        H3 = words[2];
        H4 = words[3];
        H5 = words[4];
        H6 = words[5];
        H7 = words[6];
    }

    if (HWND mixi = pages.page[MixiPage]) MI = isOn(mixi, IDC_SEND_SONG);

    if (HWND loudness = pages.page[LoudnessPage]) {
        const LRESULT mode = SendDlgItemMessageA(loudness, IDC_LOUDNESS_MODE, CB_GETCURSEL, 0, 0);
        if (mode >= kLoudnessOff && mode <= kLoudnessAuto) RG = int8_t(mode);
        // A gain mistyped keeps the one the page was opened with.
        readLoudnessDb(loudness, IDC_LOUDNESS_PREAMP, RA);
        readLoudnessDb(loudness, IDC_LOUDNESS_UNTAGGED, RU);
    }

    writeFile();
}
