// The program's arguments after its name, as code page paths that open what they name:
// the code page arguments of the C runtime hold a name with letters the code page
// lacks as its closest text, which names no file; the wide command line has it whole.
#pragma once

#include <cstdint>

// Read once; the array lives as long as the process. An argument that no code page
// path opens is empty (it then names nothing, as a missing file does). Null when there
// are none.
char** commandLinePaths(int32_t* count);
