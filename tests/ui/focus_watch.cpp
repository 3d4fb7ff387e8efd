#include "tests/ui/focus_watch.h"

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "tests/ui/ui_app.h"

namespace {

HWND focused = nullptr;
std::map<HWND, int> activated;

LRESULT CALLBACK watchMessages(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPSTRUCT& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent.message == WM_SETFOCUS) focused = sent.hwnd;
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
    SetForegroundWindow(window);
    pumpMessages();
    return GetForegroundWindow() == window && GetActiveWindow() == window;
}

void expectFocusOn(const FocusWatch& watch, HWND expected) {
    pumpMessages();
    EXPECT_EQ(watch.lastFocused(), expected);
    HWND top = GetAncestor(expected, GA_ROOT);
    if (GetActiveWindow() == top) {
        EXPECT_EQ(GetFocus(), expected);
    }
}

void expectFocusLeftWith(const FocusWatch& watch, HWND control) {
    EXPECT_NE(watch.lastFocused(), control);
    expectFocusOn(watch, mainWindow->mainWnd);
}
