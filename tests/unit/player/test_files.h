// Where the player's tests find their media, the shipped libraries and the test-only
// plug-ins, and a copy helper for the temporary program folders.
#pragma once

#include <string>

// A media file made by the fixture script (QP_FIXTURES).
std::string fixture(const char* name);
// A file of the shipped folder (QP_DIST), e.g. "mp3infp.dll" or "bass_plugin\\bassflac.dll".
std::string shipped(const char* name);
// A test-only plug-in built beside the tests.
std::string testPlugin(const char* name);
bool copyFileTo(const std::string& from, const std::string& to);
