// Finding rows of a list view by the text they show: case-insensitive over code page
// 932 texts (compared as the system's wide text, so a double-byte character is one
// character and its trail byte is never taken for a letter), and typing in a list,
// which selects the first row that starts with the typed letters.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// A code page text made ready to look for: wide and in capitals. False when it is empty
// or does not fit.
bool searchText(const char* text, wchar_t* out, size_t capacity);

enum class RowMatch { Prefix, Contains };
// The first row from start on, going down (direction 1) or up (-1) and wrapping once
// round the list, whose column-0 text matches wanted (made by searchText), or -1.
int findRow(HWND view, int start, const wchar_t* wanted, RowMatch how, int direction = 1);

// The one row selected, focused and scrolled into view.
void selectOnlyRow(HWND view, int row);

// Letters typed in a list: each adds to the typed text until a pause, and selects the
// first row that starts with it; the same letter again steps to the next such row.
class TypeAhead {
public:
    // A pause longer than this starts the typed text afresh.
    static constexpr DWORD kPauseMs = 1000;
    // True when the character was a letter of the typed text (it then goes no further).
    bool onChar(HWND view, uint8_t byte, DWORD now);

private:
    char typed_[64] = {};
    size_t length_ = 0;
    DWORD last_ = 0;
    // A lead byte came last: its trail byte is the next character.
    bool awaitingTrail_ = false;
};
