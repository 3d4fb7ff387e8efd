// The settings dialog: a modal host with a tab control and six pages, each page a
// modeless child dialog laid over the tab's display area. The pages load themselves from
// the settings record; the host's OK reads them all back (Settings::applySettingsDialog)
// and writes the file. The dialog comes in three sizes, chosen by the window size the
// program started with.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <cstdint>

// Tab order of the pages.
enum SettingsPageIndex : int {
    WallpaperPage,
    PlayPage,
    WindowPage,
    MinimisedPage,
    KeyboardPage,
    MixiPage,
    settingsPageCount
};

struct SettingsPages {
    HWND page[settingsPageCount];
};

// The templates of one size and the largest point size its font dialogs offer.
struct SettingsDialogSize {
    int hostTemplate;
    int pageTemplates[settingsPageCount];
    int largestFontPoints;
};
// The size of the running program's window (the layout's dialog template).
const SettingsDialogSize& currentDialogSize();

// The dialog modal over owner: IDOK or IDCANCEL.
INT_PTR runSettingsDialog(HWND owner);
INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

INT_PTR CALLBACK wallpaperPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK playPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK windowPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK minimisedPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK keyboardPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK mixiPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The hotkey words of the keyboard page's controls, H1-H7 in order.
void readHotkeys(HWND keyboardPage, uint16_t (&words)[7]);

// The pages' choosers; each does nothing for a null page. A confirmed file goes into the
// page's edit box; a confirmed font and colour into the record's working copies, which
// only the dialog's OK makes the settings.
void chooseWallpaperFile(HWND page);
void chooseMainFont(HWND page);
void chooseStatusFont(HWND page);

// The system dialogs the choosers open; replaceable so that a test can answer them.
extern BOOL(WINAPI* openFileDialog)(OPENFILENAMEA* request);
extern BOOL(WINAPI* fontDialog)(CHOOSEFONTA* request);
