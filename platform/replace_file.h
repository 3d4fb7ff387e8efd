// Replacing a file the program rewrites (settings, saved list, playlists) so that a
// crash, a kill or a full disk never leaves it empty or cut: the new bytes go to a
// temporary file beside it, which is then moved over the old one in one step.
#pragma once

#include <cstddef>

// Returns true when path now holds exactly the bytes given. On failure the old file is
// untouched and no temporary file is left behind.
bool replaceFileContents(const char* path, const void* bytes, size_t length);
