#include "formats/cp932.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace formats;

// 表 is 0x95 0x5C and ソ is 0x83 0x5C: their second byte is a backslash.
const std::string hyou = "\x95\x5C";
const std::string so = "\x83\x5C";

TEST(Cp932, FindLastStepsOverDoubleByteCharacters) {
    struct Case { std::string text; ptrdiff_t expected; };
    const Case cases[] = {
        {"C:\\Music\\song.mp3", 8},
        {"C:\\" + hyou + "\\a", 5},
        {"C:\\" + hyou, 2},                    // the 0x5C inside 表 is not a separator
        {"C:\\" + so + "\\" + so + ".mp3", 5},
        {"song.mp3", -1},
        {"x\\" + std::string("\x95"), 1},      // a lone lead byte at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932FindLast(c.text.data(), c.text.size(), '\\'), c.expected) << c.text;
    }
}

TEST(Cp932, CutsNeverSplitACharacter) {
    struct Case { std::string text; size_t capacity; size_t expected; };
    const Case cases[] = {
        {"abcdef", 4, 4},
        {"ab" + hyou, 3, 2},   // 表 would be split: cut one byte earlier
        {"ab" + hyou, 4, 4},
        {"abc", 10, 3},
        {hyou + hyou, 3, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932CutLength(c.text.data(), c.text.size(), c.capacity), c.expected) << c.text;
    }
    char out[4];
    EXPECT_EQ(cp932CopyCut(out, sizeof out, ("ab" + hyou).c_str(), 4), 2u);
    EXPECT_STREQ(out, "ab");
}
