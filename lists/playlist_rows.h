// Texts of playlist rows and the name search that gives a found file its folder; code
// page 932 throughout, so every scan steps over double-byte characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system_names.h"

// Where name starts in path at the last place it follows a backslash, or -1: spelled
// exactly there, or else as the file system matches names, without regard to case.
ptrdiff_t findLastComponent(const char* path, const char* name);
// The one of a found item's names on disk that path spells after a backslash (exact
// spellings first, the long name before the short one), or null.
const char* nameInPath(const char* path, const FoundItem& found);

// A file's name up to, not including, its last "."; the whole name without one.
void displayTextOf(char (&out)[260], const char* name);

// The whole part of a length in seconds as the entries hold it; 0 for none.
uint32_t wholeSeconds(double seconds);

// Minutes (however many) and seconds: "61:05".
void formatLength(char (&out)[16], uint32_t seconds);
