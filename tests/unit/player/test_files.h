// Where the player's tests find their media, the shipped libraries and the test-only
// plug-ins, and a copy helper for the temporary program folders.
#pragma once

#include <string>

#include "tests/support/test_paths.h"

// A test-only plug-in built beside the tests.
std::string testPlugin(const char* name);
bool copyFileTo(const std::string& from, const std::string& to);
