/*
 * Builds test plug-in paths and copies files, overwriting a copy already there.
 */
#include "test_files.h"

#include <windows.h>

std::string testPlugin(const char* name) { return std::string(PLAYER_TEST_PLUGINS) + "\\" + name; }

bool copyFileTo(const std::string& from, const std::string& to) {
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}
