// Where the Windows tests find what the build hands them through their environment:
// the media the fixture scripts made (QP_FIXTURES) and the shipped folder (QP_DIST).
#pragma once

#include <string>

std::string fixture(const std::string& name);
// A file of the shipped folder, e.g. "mp3infp.dll" or "bass_plugin\\bassflac.dll".
std::string shipped(const std::string& name);
