// Where the focus and the activation went, as this thread's windows were told. Another
// test's window that takes the activation (the tests share one desktop) changes what
// GetFocus and GetForegroundWindow answer, but not what was told: the tests that need
// the foreground take it first, under the CTest resource lock "foreground", and judge
// by this.
#pragma once

#include <windows.h>

#include <map>

// Watches this thread's windows while it lives; one at a time.
class FocusWatch {
public:
    FocusWatch();
    ~FocusWatch();
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;

    // The window that was given the focus last (WM_SETFOCUS), or null.
    HWND lastFocused() const;
    // How often window was activated (WM_ACTIVATE, not WA_INACTIVE).
    int activations(HWND window) const;

private:
    HHOOK hook_;
};

// Makes window the foreground window and pumps; true when it is, and active.
bool takeForeground(HWND window);

// The focus was given to expected last, and is still there while its window is active.
void expectFocusOn(const FocusWatch& watch, HWND expected);
// After control had the focus: it went back to the main window.
void expectFocusLeftWith(const FocusWatch& watch, HWND control);
