// The system's file and font dialogs as the settings pages open them.

#include "platform/file_dialogs.h"
#include "res/settings_dialog_ids.h"
#include "settings/settings.h"
#include "settings/settings_dialog.h"

// A wallpaper whose name the code page cannot hold comes back by its short path.
BOOL(WINAPI* openFileDialog)(OPENFILENAMEA* request) = openFileByOpenablePath;
BOOL(WINAPI* fontDialog)(CHOOSEFONTA* request) = ChooseFontA;

namespace {

// The dialog edits the working copies, starting from the font in use; the script stays
// Shift-JIS, the only one the settings keep. Outlined text needs glyph outlines: raster
// fonts are not offered.
void chooseFont(HWND page, const LOGFONTA& inUse, COLORREF colourInUse, LOGFONTA& font, COLORREF& colour,
                uint8_t& changed) {
    if (!page) return;
    colour = colourInUse;
    font = inUse;
    font.lfCharSet = SHIFTJIS_CHARSET;
    CHOOSEFONTA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = page;
    request.lpLogFont = &font;
    request.rgbColors = colour;
    request.nSizeMin = 0;
    request.nSizeMax = currentDialogSize().largestFontPoints;
    request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_NOVECTORFONTS | CF_TTONLY |
                    CF_LIMITSIZE | CF_FORCEFONTEXIST | CF_SELECTSCRIPT;
    if (!fontDialog(&request)) return;
    changed = 1;
    colour = request.rgbColors;
}

}  // namespace

void chooseWallpaperFile(HWND page) {
    if (!page) return;
    char path[MAX_PATH] = "";
    OPENFILENAMEA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = page;
    request.lpstrFilter = "ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.bmp)\0*.bmp\0";
    request.lpstrFile = path;
    request.nMaxFile = sizeof path;
    request.lpstrTitle = "壁紙ファイル(bmp)を選択してください～";
    request.Flags = OFN_READONLY | OFN_NOCHANGEDIR | OFN_LONGNAMES;
    if (!openFileDialog(&request)) return;
    // The dialog may have moved the process's current folder; relative names in the
    // explorer list count from the list's own folder.
    const SettingsDialogPlace& place = openDialogPlace();
    if (place.restoreFolder) place.restoreFolder(place.caller);
    SetDlgItemTextA(page, IDC_WALLPAPER_PATH, path);
}

void chooseMainFont(HWND page) {
    Settings& s = *settings;
    chooseFont(page, s.mainFont, s.JA, s.editMainFont, s.editMainColor, s.mainFontChanged);
}

void chooseStatusFont(HWND page) {
    Settings& s = *settings;
    chooseFont(page, s.statusFont, s.KA, s.editStatusFont, s.editStatusColor, s.statusFontChanged);
}
