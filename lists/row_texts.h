// What a row shows, made from its entry whenever a list view asks: the views keep no
// texts of their own. Code page 932 texts.
#pragma once

#include "lists/list_entry.h"

// The row's text in column 0 of the list (ListPanel::ExplorerList or PlayList), without
// a drag mark.
void rowText(int list, const ListEntry& entry, char (&out)[300]);
// The row's icon, the same in both lists.
int rowImage(const ListEntry& entry);
