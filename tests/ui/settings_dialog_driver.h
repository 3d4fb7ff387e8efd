// The settings dialog driven as its user drives it: opened by its menu command, its tabs
// selected, its controls clicked and typed into, closed by OK or Cancel. The dialog is
// modal, so the steps run from a timer inside its own message loop.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <functional>

// Sends command 40002 to the main window and runs steps once the dialog is up. Steps
// that leave the dialog open are followed by Cancel. Returns when the command returns;
// false when no dialog opened.
bool withSettingsDialog(const std::function<void(HWND dialog)>& steps);

// The open settings dialog of this thread, or null.
HWND openSettingsDialog();
// Selects a tab as the keyboard does and returns the page it shows.
HWND showTab(HWND dialog, int index);
// A click on a button of the dialog or of a page.
void click(HWND parent, int id);
void pressOk(HWND dialog);
void pressCancel(HWND dialog);

// Runs answer with the first other dialog box (a system dialog) that action opens on
// this thread, from that dialog's own loop; false when none opened.
bool answerDialogOpenedBy(const std::function<void()>& action, const std::function<void(HWND box)>& answer);

// Stands in for the system's font dialog while it lives: records the request it was
// given and answers as the user would with this face, height and colour, or, without a
// face, as cancelled.
class FontDialogStandIn {
public:
    explicit FontDialogStandIn(const char* face = nullptr, LONG height = 0, COLORREF colour = 0);
    ~FontDialogStandIn();
    FontDialogStandIn(const FontDialogStandIn&) = delete;
    FontDialogStandIn& operator=(const FontDialogStandIn&) = delete;

    static int calls;
    static CHOOSEFONTA request;
    // The font the request pointed at, as the dialog found it.
    static LOGFONTA fontGiven;
};
