// The program's arguments after its name, as code page paths that open what they name:
// the code page arguments of the C runtime hold a name with letters the code page
// lacks as its closest text, which names no file; the wide command line has it whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The arguments of a wide command line after its first, each made full against the
// current folder as it is now: a relative name means the folder the command was typed
// in, not the one the explorer list enters later. An argument that no code page path
// opens is empty (it then names nothing, as a missing file does).
std::vector<std::string> argumentPaths(const wchar_t* commandLine);

// The process's own arguments as argumentPaths gives them, read at the first call
// (before start-up changes the current folder); the array lives as long as the
// process. Null when there are none.
char** commandLinePaths(int32_t* count);
