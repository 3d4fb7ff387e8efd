/*
 * Lays a subclassed edit control over a list view and moves the list's selection as the user types
 * or steps. The control is made at the first open, then hidden and shown again. Its keys reach
 * editProc, which finds the FindBox through the window's user data; changed text comes in from
 * outside through onTextChanged. Both searches start from the list's selected row, so no search
 * position is kept here.
 */
#include "lists/find_box.h"

#include <commctrl.h>

#include "lists/row_search.h"

namespace {

constexpr int kMargin = 2;

int selectedRow(HWND view) { return ListView_GetNextItem(view, -1, LVNI_SELECTED); }

}  // namespace

FindBox::~FindBox() {
    if (edit_ && IsWindow(edit_)) DestroyWindow(edit_);
}

void FindBox::open(HWND parent, HWND view, HFONT font) {
    if (!parent || !view) return;
    view_ = view;
    // The edit is a child window and dies with its parent; a dead handle leads to a new edit.
    if (!edit_ || !IsWindow(edit_)) {
        edit_ = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, parent,
                                reinterpret_cast<HMENU>(INT_PTR(kControlId)), GetModuleHandleA(nullptr), nullptr);
        if (!edit_) return;
        // Set before the procedure is swapped, since editProc reads it at every message.
        SetWindowLongPtrA(edit_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        baseProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc)));
        // 255 characters and the terminator fill the 256-byte buffers that read the text back.
        SendMessageA(edit_, EM_LIMITTEXT, 255, 0);
    }
    if (font) SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Across the list's top, one text line high.
    RECT list = {};
    GetWindowRect(view, &list);
    // A child window is placed in its parent's client coordinates, not the screen's.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&list), 2);
    HDC dc = GetDC(edit_);
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit_, dc);
    const int height = metrics.tmHeight + 2 * GetSystemMetrics(SM_CYEDGE) + 2 * kMargin;
    SetWindowPos(edit_, HWND_TOP, list.left, list.top, list.right - list.left, height, SWP_SHOWWINDOW);
    SetFocus(edit_);
    // Selects the text of the last search, so that typing replaces it.
    SendMessageA(edit_, EM_SETSEL, 0, -1);
}

void FindBox::close() {
    if (!isOpen()) return;
    ShowWindow(edit_, SW_HIDE);
    if (view_) SetFocus(view_);
}

void FindBox::onTextChanged() {
    if (!edit_ || !view_) return;
    char text[256] = {};
    GetWindowTextA(edit_, text, sizeof text);
    wchar_t wanted[256];
    if (!searchText(text, wanted, 256)) return;
    const int selected = selectedRow(view_);
    // The selected row itself is tried first, so a longer text stays on it while it still matches.
    const int row = findRow(view_, selected < 0 ? 0 : selected, wanted, RowMatch::Contains);
    if (row >= 0) selectOnlyRow(view_, row);
}

void FindBox::step(int direction) {
    char text[256] = {};
    GetWindowTextA(edit_, text, sizeof text);
    wchar_t wanted[256];
    if (!searchText(text, wanted, 256)) return;
    // With row 4 selected, Down starts at 5 and Up at 3; with none selected (-1), Down starts at
    // 0.
    const int row = findRow(view_, selectedRow(view_) + direction, wanted, RowMatch::Contains, direction);
    if (row >= 0) selectOnlyRow(view_, row);
}

LRESULT CALLBACK FindBox::editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    FindBox* box = reinterpret_cast<FindBox*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
    if (!box) return DefWindowProcA(edit, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_RETURN:
            // Closed first, so the list has the focus again by the time onEnter runs.
            box->close();
            if (box->onEnter) box->onEnter();
            return 0;
        case VK_ESCAPE:
            box->close();
            return 0;
        case VK_DOWN:
        case VK_F3:
            box->step(1);
            return 0;
        case VK_UP:
            box->step(-1);
            return 0;
        }
        break;
    case WM_CHAR:
        // Enter and Esc were taken as keys; the edit would only beep at them.
        if (wParam == '\r' || wParam == 27) return 0;
        break;
    case WM_KILLFOCUS: {
        // Clicked away: the box goes, the selection stays. Another program taking the keys
        // leaves it for when the player is back.
        HWND to = reinterpret_cast<HWND>(wParam);
        // Only hidden: close() would pull the focus to the list from the window that was clicked.
        if (to && GetWindowThreadProcessId(to, nullptr) == GetCurrentThreadId()) ShowWindow(edit, SW_HIDE);
        break;
    }
    }
    return CallWindowProcA(box->baseProc_, edit, message, wParam, lParam);
}
