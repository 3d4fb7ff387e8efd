/*
 * Holds the entries behind a list view that stores no rows itself; each change is made here and
 * passed on to the view, if there is one, so that row numbers agree. Marks are kept by entry
 * address, not row number, so they follow an entry when it moves.
 */
#include "lists/list_rows.h"

#include <commctrl.h>

#include <algorithm>

ListEntry* ListRows::at(int row) const {
    return row >= 0 && row < count() ? entries_[size_t(row)].get() : nullptr;
}

void ListRows::tellCount() const {
    // The flags keep a new count from repainting the whole list or scrolling it.
    if (view_) ListView_SetItemCountEx(view_, count(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

void ListRows::append(ListEntry* entry) {
    if (!entry) return;
    entries_.emplace_back(entry);
    tellCount();
}

bool ListRows::remove(int row) {
    ListEntry* entry = at(row);
    if (!entry) return false;
    // The mark must go first: the erase deletes the entry and would leave its address dangling
    // here.
    marked_.erase(std::remove(marked_.begin(), marked_.end(), entry), marked_.end());
    entries_.erase(entries_.begin() + row);
    // The view moves its selection with the rows.
    if (view_) ListView_DeleteItem(view_, row);
    return true;
}

void ListRows::move(int from, int to) {
    if (!at(from) || !at(to) || from == to) return;
    const auto first = entries_.begin();
    if (from < to) {
        // With rows A B C D, from 1 to 3 gives A C D B.
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        // From 3 to 1 gives A D B C.
        std::rotate(first + to, first + from, first + from + 1);
    }
    if (view_) ListView_RedrawItems(view_, std::min(from, to), std::max(from, to));
}

void ListRows::clear() {
    marked_.clear();
    // The view first: it may ask for a row while it lets them go.
    if (view_) ListView_DeleteAllItems(view_);
    entries_.clear();
}

void ListRows::setMarked(int row, bool marked) {
    const ListEntry* entry = at(row);
    if (!entry) return;
    const auto held = std::find(marked_.begin(), marked_.end(), entry);
    if (marked && held == marked_.end()) marked_.push_back(entry);
    if (!marked && held != marked_.end()) marked_.erase(held);
    if (view_) ListView_RedrawItems(view_, row, row);
}

bool ListRows::marked(int row) const {
    const ListEntry* entry = at(row);
    return entry && std::find(marked_.begin(), marked_.end(), entry) != marked_.end();
}
