// Replacing a file the program rewrites (settings, saved list, playlists) so that a
// crash, a kill or a full disk never leaves it empty or cut: the new bytes go to a
// temporary file beside it, which is then moved over the old one in one step.
//
// Another program that holds the file open without delete sharing (an editor, a sync
// client, a virus scanner) blocks the move. The move is tried again for about two
// seconds, which is when such programs let go; after that the bytes are written into
// the file itself, so the user's change is not lost. That last resort is the one case
// in which a crash in the middle could leave the file cut.
#pragma once

#include <windows.h>

#include <cstddef>

// The temporary file that path's new bytes go to first: a short name in the same
// folder, so it fits wherever path fits. False when path has no file name.
bool temporaryPathBeside(const char* path, char (&temp)[MAX_PATH]);

// Tests end the process between writing the temporary file and moving it over path, the
// moment at which a crash leaves both files. The program itself never sets this.
using ReplaceFilePause = void (*)(const char* temp, const char* path);
void setReplaceFilePauseForTests(ReplaceFilePause pause);
// Tests let go of a file they hold when the first move over it was refused, so that
// the retry, not the clock, decides. The program itself never sets this either.
void setReplaceFileFirstRetryForTests(ReplaceFilePause retry);

// Returns true when path now holds exactly the bytes given. On failure no temporary
// file is left behind, and the old file is untouched unless the last resort failed in
// the middle of its write.
bool replaceFileContents(const char* path, const void* bytes, size_t length);
