/*
 * Runs the settings dialog from opening to OK or Cancel. runSettingsDialog first publishes the
 * place, which the host, its pages and the size lookup all read, and hands over an empty page
 * table that the host keeps in its DWLP_USER slot. WM_INITDIALOG fills the tabs and makes the
 * pages at once, so a tab change only shows one page and hides the others. OK gathers the live
 * values and passes them with the page table to the settings record; Cancel ends the dialog
 * without that call.
 */
#include "settings/settings_dialog.h"

#include <commctrl.h>

#include "res/settings_dialog_ids.h"
#include "settings/settings.h"

namespace {

// The page templates stand in the order of SettingsPageIndex, because createPages picks them by
// page index. The first entry is also the fallback of currentDialogSize.
constexpr SettingsDialogSize sizes[3] = {
    {IDD_SETTINGS_SMALL,
     {IDD_WALLPAPER_PAGE_SMALL, IDD_PLAY_PAGE_SMALL, IDD_WINDOW_PAGE_SMALL, IDD_MINIMISED_PAGE_SMALL,
      IDD_KEYBOARD_PAGE_SMALL, IDD_MIXI_PAGE_SMALL, IDD_LOUDNESS_PAGE_SMALL, IDD_LISTS_PAGE_SMALL},
     26},
    {IDD_SETTINGS_MEDIUM,
     {IDD_WALLPAPER_PAGE_MEDIUM, IDD_PLAY_PAGE_MEDIUM, IDD_WINDOW_PAGE_MEDIUM, IDD_MINIMISED_PAGE_MEDIUM,
      IDD_KEYBOARD_PAGE_MEDIUM, IDD_MIXI_PAGE_MEDIUM, IDD_LOUDNESS_PAGE_MEDIUM, IDD_LISTS_PAGE_MEDIUM},
     40},
    {IDD_SETTINGS_LARGE,
     {IDD_WALLPAPER_PAGE_LARGE, IDD_PLAY_PAGE_LARGE, IDD_WINDOW_PAGE_LARGE, IDD_MINIMISED_PAGE_LARGE,
      IDD_KEYBOARD_PAGE_LARGE, IDD_MIXI_PAGE_LARGE, IDD_LOUDNESS_PAGE_LARGE, IDD_LISTS_PAGE_LARGE},
     48},
};

struct PageKind {
    const char* tabText;
    DLGPROC proc;
};

// In the order of SettingsPageIndex too: one index serves as tab position, slot in SettingsPages
// and value of settingsTab.
constexpr PageKind pageKinds[settingsPageCount] = {
    {"壁紙設定", wallpaperPageProc},       {"再生設定", playPageProc},
    {"ウィンドウ設定", windowPageProc},    {"最小化中設定", minimisedPageProc},
    {"キーボード設定", keyboardPageProc},  {"mixi設定", mixiPageProc},
    {"音量設定", loudnessPageProc},        {"リスト設定", listsPageProc},
};

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

// Usable only after WM_INITDIALOG has stored the pointer. The table lives on runSettingsDialog's
// stack, which outlasts the modal dialog.
SettingsPages& pagesOf(HWND dialog) {
    return *reinterpret_cast<SettingsPages*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void centreOnScreen(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    const SIZE screen = openDialogPlace().screen;
    // A dialog 500 wide on a screen 1280 wide gets left = (1280 - 500) / 2 = 390.
    const int left = (screen.cx - (r.right - r.left)) / 2;
    const int top = (screen.cy - (r.bottom - r.top)) / 2;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void insertTabs(HWND tabs) {
    for (int i = 0; i < settingsPageCount; ++i) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(pageKinds[i].tabText);
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
}

// Every page over the tab's display area, above the tab control so that it is never
// painted over.
void createPages(HWND dialog, HWND tabs, SettingsPages& pages) {
    RECT area;
    GetClientRect(tabs, &area);
    // FALSE shrinks the control's rectangle to its display area. The tabs must be in by now, since
    // their row takes part of the height.
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // The pages are children of the dialog, not of the tab control, so both corners move to the
    // dialog's coordinates.
    MapWindowPoints(tabs, dialog, reinterpret_cast<POINT*>(&area), 2);
    const SettingsDialogSize& size = currentDialogSize();
    for (int i = 0; i < settingsPageCount; ++i) {
        // The page's WM_INITDIALOG runs inside this call, so its controls are loaded before it is
        // placed. On failure the slot stays null.
        pages.page[i] = CreateDialogParamA(instance(), MAKEINTRESOURCEA(size.pageTemplates[i]), dialog,
                                           pageKinds[i].proc, 0);
        SetWindowPos(pages.page[i], HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOREDRAW | SWP_NOACTIVATE);
    }
}

void showPage(const SettingsPages& pages, int shown) {
    for (int i = 0; i < settingsPageCount; ++i) ShowWindow(pages.page[i], i == shown ? SW_SHOW : SW_HIDE);
}

}  // namespace

const SettingsDialogSize& currentDialogSize() {
    for (const SettingsDialogSize& size : sizes) {
        if (size.hostTemplate == openDialogPlace().hostTemplate) return size;
    }
    return sizes[0];
}

INT_PTR runSettingsDialog(HWND owner, const SettingsDialogPlace& place) {
    // Start-up does not register the hotkey control's class.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TAB_CLASSES | ICC_HOTKEY_CLASS | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    SettingsPages pages = {};
    // Has to precede currentDialogSize below, which finds the size by this place's host template.
    setOpenDialogPlace(&place);
    const INT_PTR result = DialogBoxParamA(instance(), MAKEINTRESOURCEA(currentDialogSize().hostTemplate), owner,
                                           settingsDialogProc, reinterpret_cast<LPARAM>(&pages));
    setOpenDialogPlace(nullptr);
    return result;
}

INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        centreOnScreen(dialog);
        HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
        insertTabs(tabs);
        // TCM_SETCURSEL sends no TCN_SELCHANGE; the page matching settingsTab shows itself as it
        // loads.
        SendMessageA(tabs, TCM_SETCURSEL, settings->settingsTab, 0);
        createPages(dialog, tabs, pagesOf(dialog));
        return TRUE;
    }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != IDC_SETTINGS_TABS || header->code != UINT(TCN_SELCHANGE)) return FALSE;
        const int selected = int(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
        showPage(pagesOf(dialog), selected);
        // Stored at once, so the chosen tab is remembered after Cancel as well.
        settings->settingsTab = uint8_t(selected);
        return TRUE;
    }
    case WM_COMMAND:
        // Button clicks, Enter and Esc arrive with a zero high word.
        if (HIWORD(wParam) != 0) return FALSE;
        if (LOWORD(wParam) == IDOK) {
            LiveSettings live;
            const SettingsDialogPlace& place = openDialogPlace();
            if (place.readLive) place.readLive(place.caller, live);
            // Runs before EndDialog, while the pages' controls still exist to be read.
            settings->applySettingsDialog(pagesOf(dialog), live);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
