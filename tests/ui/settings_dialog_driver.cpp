#include "tests/ui/settings_dialog_driver.h"

#include <commctrl.h>

#include <cstring>

#include "app/main_window.h"
#include "res/resource_ids.h"
#include "res/settings_dialog_ids.h"
#include "settings/settings_dialog.h"

namespace {

const std::function<void(HWND)>* pendingSteps = nullptr;
bool closedBySteps = false;

bool isDialogBox(HWND window) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "#32770") == 0 && IsWindowVisible(window);
}

bool isSettingsDialog(HWND window) {
    char caption[16] = {};
    GetWindowTextA(window, caption, sizeof caption);
    return isDialogBox(window) && std::strcmp(caption, "設定") == 0;
}

struct Search {
    bool (*matches)(HWND);
    HWND found;
};

BOOL CALLBACK takeFirstMatch(HWND window, LPARAM context) {
    Search& search = *reinterpret_cast<Search*>(context);
    if (!search.matches(window)) return TRUE;
    search.found = window;
    return FALSE;
}

// The first top-level window of this thread that matches.
HWND findThreadWindow(bool (*matches)(HWND)) {
    Search search = {matches, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), takeFirstMatch, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CALLBACK runPendingSteps(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = openSettingsDialog();
    if (!dialog || !pendingSteps) return;
    // The timer is stopped and the pointer cleared before the steps run, because steps that pump
    // messages would otherwise let a further tick start them again.
    KillTimer(nullptr, timer);
    const std::function<void(HWND)>* steps = pendingSteps;
    pendingSteps = nullptr;
    (*steps)(dialog);
    if (!closedBySteps) pressCancel(dialog);
}

const std::function<void(HWND)>* pendingAnswer = nullptr;
bool answered = false;

void CALLBACK runPendingAnswer(HWND, UINT, UINT_PTR timer, DWORD) {
    // The settings dialog has the same window class as a system box, so its caption has to rule it
    // out when the box was opened from it.
    HWND box = findThreadWindow([](HWND w) { return isDialogBox(w) && !isSettingsDialog(w); });
    if (!box || !pendingAnswer) return;
    KillTimer(nullptr, timer);
    const std::function<void(HWND)>* answer = pendingAnswer;
    pendingAnswer = nullptr;
    answered = true;
    (*answer)(box);
}

struct FontAnswer {
    const char* face;
    LONG height;
    COLORREF colour;
} fontAnswer;

BOOL WINAPI answerFontDialog(CHOOSEFONTA* request) {
    ++FontDialogStandIn::calls;
    FontDialogStandIn::request = *request;
    // Copied now because the saved request holds only a pointer to this font, and the lines below
    // overwrite what it points to.
    FontDialogStandIn::fontGiven = *request->lpLogFont;
    if (!fontAnswer.face) return FALSE;
    std::strcpy(request->lpLogFont->lfFaceName, fontAnswer.face);
    request->lpLogFont->lfHeight = fontAnswer.height;
    request->rgbColors = fontAnswer.colour;
    return TRUE;
}

}  // namespace

int FontDialogStandIn::calls = 0;
CHOOSEFONTA FontDialogStandIn::request = {};
LOGFONTA FontDialogStandIn::fontGiven = {};

FontDialogStandIn::FontDialogStandIn(const char* face, LONG height, COLORREF colour) {
    fontAnswer = {face, height, colour};
    calls = 0;
    fontDialog = answerFontDialog;
}

FontDialogStandIn::~FontDialogStandIn() { fontDialog = ChooseFontA; }

HWND openSettingsDialog() { return findThreadWindow(isSettingsDialog); }

bool withSettingsDialog(const std::function<void(HWND dialog)>& steps) {
    pendingSteps = &steps;
    closedBySteps = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, runPendingSteps);
    SendMessageA(mainWindow->mainWnd, WM_COMMAND, IDC_SETTINGS, 0);
    KillTimer(nullptr, timer);
    // runPendingSteps clears the pointer when it takes the steps, so one still set here means that
    // no tick found the dialog.
    const bool ran = pendingSteps == nullptr;
    pendingSteps = nullptr;
    return ran;
}

HWND showTab(HWND dialog, int index) {
    // Unlike TCM_SETCURSEL, this message makes the tab control notify its parent of the change,
    // which is what lets the dialog switch pages.
    SendDlgItemMessageA(dialog, IDC_SETTINGS_TABS, TCM_SETCURFOCUS, index, 0);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (isDialogBox(child)) return child;
    }
    return nullptr;
}

void click(HWND parent, int id) { SendMessageA(GetDlgItem(parent, id), BM_CLICK, 0, 0); }

void pressOk(HWND dialog) {
    // Set before the click, so that runPendingSteps does not press Cancel on a dialog that is
    // already gone.
    closedBySteps = true;
    click(dialog, IDOK);
}

void pressCancel(HWND dialog) {
    closedBySteps = true;
    click(dialog, IDCANCEL);
}

bool answerDialogOpenedBy(const std::function<void()>& action, const std::function<void(HWND box)>& answer) {
    pendingAnswer = &answer;
    answered = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, runPendingAnswer);
    action();
    KillTimer(nullptr, timer);
    pendingAnswer = nullptr;
    return answered;
}
