// The find box over the playlist (Ctrl+F): a one-line edit at the list's top edge.
// Each change of its text selects the first row from the selected one on whose name
// holds the text; Down or F3 the next such row, Up the one before; Enter plays the
// selected row, and Esc or Enter closes the box and gives the list its focus back.
#pragma once

#include <windows.h>

#include <functional>

class FindBox {
public:
    // The edit's control id, as its change notifications reach the main window.
    static constexpr int kControlId = 6;

    ~FindBox();
    // Opens the box over view (a child of parent), or gives the open box the focus.
    void open(HWND parent, HWND view, HFONT font);
    void close();
    bool isOpen() const { return edit_ && IsWindowVisible(edit_); }
    // The text changed: the first matching row from the selected one on.
    void onTextChanged();
    HWND edit() const { return edit_; }

    // Enter in the box.
    std::function<void()> onEnter;

private:
    // The next matching row after (step 1) or before (step -1) the selected one.
    void step(int direction);
    static LRESULT CALLBACK editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

    HWND edit_ = nullptr;
    HWND view_ = nullptr;
    WNDPROC baseProc_ = nullptr;
};
