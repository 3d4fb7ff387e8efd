// The system's open-file and save-file dialogs asked in wide text, answering with a
// code page path that opens what the user chose: the code page dialogs would give a
// name with letters the code page lacks as its closest text, which names no file (or
// another one).
#pragma once

#include <windows.h>
#include <commdlg.h>

// As GetOpenFileNameA, for a single file and without hooks or templates: lpstrFile
// gets the chosen path (by its short form where the code page cannot name it),
// lpstrFileTitle its last component as that path spells it. A choice that no code
// page path opens counts as cancelled.
BOOL WINAPI openFileByOpenablePath(OPENFILENAMEA* request);
// As GetSaveFileNameA, the same way. A new file that only a short name could name is
// made, empty, so that it has one; a choice that no code page path can then name
// counts as cancelled, and leaves no file made.
BOOL WINAPI saveFileByOpenablePath(OPENFILENAMEA* request);
