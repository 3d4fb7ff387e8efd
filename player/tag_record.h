// The tags of the loaded track: byte strings as the file or the tag library gives them,
// no conversion of character sets.
#pragma once

struct TagRecord {
    char title[128];
    char artist[128];
    char album[128];
    char track[10];
};

// A text that is empty or one space counts as none (a tag, a rate).
inline bool isBlankText(const char* text) { return !text[0] || (text[0] == ' ' && !text[1]); }
