// The system's open-file dialog asked in wide text, answering with a code page path
// that opens what the user chose: the code page dialog would give a name with letters
// the code page lacks as its closest text, which names no file.
#pragma once

#include <windows.h>
#include <commdlg.h>

// As GetOpenFileNameA, for a single file and without hooks or templates: lpstrFile
// gets the chosen path (by its short form where the code page cannot name it),
// lpstrFileTitle its last component as that path spells it. A choice that no code
// page path opens counts as cancelled.
BOOL WINAPI openFileByOpenablePath(OPENFILENAMEA* request);
