// The rows of a list view that keeps none itself (LVS_OWNERDATA): the entries in row
// order, which the view asks for as it draws, and the rows marked while they are
// dragged. The view holds only the count, the selection and the focus, so that 100,000
// rows cost a pointer each rather than the view's own record and texts, and a list is
// filled or emptied in one step.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "lists/list_entry.h"

class ListRows {
public:
    ListRows() = default;
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;

    // The view whose count follows the rows; null, none.
    void attach(HWND view) { view_ = view; }
    HWND view() const { return view_; }

    int count() const { return int(entries_.size()); }
    // Null for a row that does not exist.
    ListEntry* at(int row) const;

    // A new last row, which takes the entry. The view's selection stays.
    void append(ListEntry* entry);
    // The row and its entry go; the view's selection and focus move up with the rows
    // below it. False for a row that does not exist.
    bool remove(int row);
    // The entry of row from moves to row to, the rows between move by one. The view's
    // selection stays with the row numbers: the caller sets it.
    void move(int from, int to);
    // Every row at once.
    void clear();

    // The drag mark the row's text starts with while it is dragged; it stays with the
    // row's entry.
    void setMarked(int row, bool marked);
    bool marked(int row) const;

private:
    // The view, told the count without scrolling or redrawing the rows it shows.
    void tellCount() const;
    HWND view_ = nullptr;
    std::vector<std::unique_ptr<ListEntry>> entries_;
    std::vector<const ListEntry*> marked_;
};
