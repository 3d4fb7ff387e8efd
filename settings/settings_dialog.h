// The settings dialog: a modal host with a tab control and its pages, each page a
// modeless child dialog laid over the tab's display area. The pages load themselves from
// the settings record; the host's OK reads them all back (Settings::applySettingsDialog)
// and writes the file. The dialog comes in three sizes, chosen by the window size the
// program started with.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <cstdint>

#include "settings/settings.h"

// Tab order of the pages.
enum SettingsPageIndex : int {
    WallpaperPage,
    PlayPage,
    WindowPage,
    MinimisedPage,
    KeyboardPage,
    MixiPage,
    LoudnessPage,
    ListsPage,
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
// What the dialog is told by the program that opens it.
struct SettingsDialogPlace {
    // The host template of the window size the program started with.
    int hostTemplate;
    // The screen's size, which the dialog is centred on.
    SIZE screen;
    // The song feed's plug-in is there: the feed page may offer sending.
    bool pluginReady;
    // The output devices' names by number from 1, null past the last.
    const char* (*outputDeviceName)(int device);
    void* caller;
    // At OK: the live values of the settings (the strip may store its own place too).
    void (*readLive)(void* caller, LiveSettings& live);
    // After the wallpaper chooser, which may move the process's current folder: the
    // explorer list's own folder becomes current again.
    void (*restoreFolder)(void* caller);
    // Which of H1-H7 (bit 0 for H1) the program could not register when it last tried.
    uint8_t missingHotkeys;
    // Whether a hotkey word typed on the keyboard page could be registered now.
    bool (*isHotkeyFree)(void* caller, uint16_t word);
};

// The size of the open dialog (the first size when none is open).
const SettingsDialogSize& currentDialogSize();
// What the open dialog was told; all empty when none is open.
const SettingsDialogPlace& openDialogPlace();
// The dialog's own: its place while it is open, null once it has closed.
void setOpenDialogPlace(const SettingsDialogPlace* place);

// The dialog modal over owner: IDOK or IDCANCEL.
INT_PTR runSettingsDialog(HWND owner, const SettingsDialogPlace& place);
INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

INT_PTR CALLBACK wallpaperPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK playPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK windowPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK minimisedPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK keyboardPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK mixiPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK loudnessPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK listsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The loudness page's gain in dB as typed, within its range; false when it is no number.
bool readLoudnessDb(HWND loudnessPage, int id, int8_t& db);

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
