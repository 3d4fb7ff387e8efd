#include "lists/row_search.h"

#include <commctrl.h>

#include <cwchar>

#include "formats/cp932.h"

bool searchText(const char* text, wchar_t* out, size_t capacity) {
    if (!text || !text[0] || capacity == 0) return false;
    const int n = MultiByteToWideChar(932, 0, text, -1, out, int(capacity));
    if (n <= 1) return false;
    CharUpperW(out);
    return true;
}

int findRow(HWND view, int start, const wchar_t* wanted, RowMatch how, int direction) {
    const int rows = ListView_GetItemCount(view);
    if (!wanted || rows <= 0) return -1;
    const size_t wantedLength = std::wcslen(wanted);
    start = ((start % rows) + rows) % rows;
    for (int i = 0; i < rows; ++i) {
        const int row = ((start + (direction < 0 ? -i : i)) % rows + rows) % rows;
        char text[260] = {};
        ListView_GetItemText(view, row, 0, text, sizeof text);
        wchar_t shown[260];
        if (!searchText(text, shown, 260)) continue;
        const bool found = how == RowMatch::Prefix ? std::wcsncmp(shown, wanted, wantedLength) == 0
                                                   : std::wcsstr(shown, wanted) != nullptr;
        if (found) return row;
    }
    return -1;
}

void selectOnlyRow(HWND view, int row) {
    ListView_SetItemState(view, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(view, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetSelectionMark(view, row);
    ListView_EnsureVisible(view, row, FALSE);
}

bool TypeAhead::onChar(HWND view, uint8_t byte, DWORD now) {
    if (awaitingTrail_) {
        awaitingTrail_ = false;
    } else {
        // Control characters (Enter, Esc, Tab, Backspace) keep their own meaning; a space
        // only continues a typed text.
        if (byte < 0x20 || byte == 0x7F) return false;
        if (now - last_ > kPauseMs) length_ = 0;
        if (length_ == 0 && byte == ' ') return false;
        awaitingTrail_ = formats::isCp932LeadByte(byte);
    }
    last_ = now;
    // Longer than any name a user types: the rest is not looked for.
    if (length_ + 1 >= sizeof typed_) return true;
    typed_[length_++] = char(byte);
    typed_[length_] = '\0';
    if (awaitingTrail_) return true;

    // One character typed starts at the row after the focused one, as does the same
    // letter typed again, which steps through the rows that start with it; a longer
    // text may still be the focused row's.
    const size_t firstLength = formats::isCp932LeadByte(uint8_t(typed_[0])) ? 2 : 1;
    bool repeated = firstLength == 1;
    for (size_t i = 1; i < length_ && repeated; ++i) repeated = typed_[i] == typed_[0];
    const bool fresh = length_ == firstLength || repeated;
    char first[3] = {};
    formats::cp932CopyCut(first, sizeof first, typed_, firstLength);
    wchar_t wanted[64];
    if (!searchText(repeated ? first : typed_, wanted, 64)) return true;
    const int focused = ListView_GetNextItem(view, -1, LVNI_FOCUSED);
    const int row = findRow(view, fresh ? focused + 1 : focused, wanted, RowMatch::Prefix);
    if (row >= 0) selectOnlyRow(view, row);
    return true;
}
