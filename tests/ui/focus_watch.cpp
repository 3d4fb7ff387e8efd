/*
 * Records through a message hook which of the thread's windows was last given the focus and how
 * often each was activated, and builds the focus checks on that record. A hook procedure receives
 * no object pointer, so the record lives in file-level variables, which the constructor clears
 * before it installs the hook. The checks pump messages first, so that pending changes are
 * recorded before they are judged.
 */
#include "tests/ui/focus_watch.h"

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "tests/ui/ui_app.h"

namespace {

HWND focused = nullptr;
std::map<HWND, int> activated;

LRESULT CALLBACK watchMessages(int code, WPARAM wParam, LPARAM lParam) {
    // lParam points to a CWPSTRUCT only for HC_ACTION; other codes are just passed on.
    if (code == HC_ACTION) {
        const CWPSTRUCT& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent.message == WM_SETFOCUS) focused = sent.hwnd;
        // The high word tells whether the window is minimized, so only the low word is compared.
        if (sent.message == WM_ACTIVATE && LOWORD(sent.wParam) != WA_INACTIVE) ++activated[sent.hwnd];
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

FocusWatch::FocusWatch() {
    focused = nullptr;
    activated.clear();
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, watchMessages, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook_, nullptr);
}

FocusWatch::~FocusWatch() {
    if (hook_) UnhookWindowsHookEx(hook_);
}

HWND FocusWatch::lastFocused() const { return focused; }

int FocusWatch::activations(HWND window) const {
    const auto found = activated.find(window);
    return found == activated.end() ? 0 : found->second;
}

bool takeForeground(HWND window) {
    // Another test's window that is just starting may take it back at once: ask again.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(20)) {
        SetForegroundWindow(window);
        pumpMessages();
        if (GetForegroundWindow() == window && GetActiveWindow() == window) return true;
    }
    return false;
}

void expectFocusOn(const FocusWatch& watch, HWND expected) {
    pumpMessages();
    EXPECT_EQ(watch.lastFocused(), expected);
    // The focus first: it counts only when the window is still active after it was read.
    HWND focus = GetFocus();
    if (GetActiveWindow() == GetAncestor(expected, GA_ROOT)) {
        EXPECT_EQ(focus, expected);
    }
}

void expectFocusLeftWith(const FocusWatch& watch, HWND control) {
    EXPECT_NE(watch.lastFocused(), control);
    expectFocusOn(watch, mainWindow->mainWnd);
}
