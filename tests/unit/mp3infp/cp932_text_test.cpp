// The conversions of tag texts into code page 932, above all the choice for 8-bit texts
// between keeping Shift-JIS and converting ISO-8859-1. This file's literals are code
// page 932 (the build's execution character set); ISO-8859-1 bytes are escapes.
#include "components/mp3infp/cp932_text.h"

#include <gtest/gtest.h>

namespace {

struct EightBitCase {
    const char* stored;
    const char* expected;
};

TEST(Cp932Text, EightBitTextsKeepShiftJisAndConvertLatin1) {
    const EightBitCase cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"日本語のタイトル", "日本語のタイトル"},
        {"Aメロ", "Aメロ"},
        {"ﾃｽﾄ", "ﾃｽﾄ"},                    // single-byte katakana only
        {"表示ソ能", "表示ソ能"},           // second bytes 0x5C
        {"Caf\xE9", "Caf?"},                // a lead byte at the end
        {"Caf\xE9 del Mar", "Caf? del Mar"},// a lead byte before a space
        {"Bj\xF6rk", "Bj?rk"},              // a user-defined character
        {"Am\xE9lie", "Am?lie"},            // a valid kanji, but right after a letter
        {"\xC9ric", "?ric"},                // a katakana right before a letter
        {"\xC4rzte", "?rzte"},
        {"na\xEFve", "na?ve"},              // no such double-byte character
    };
    for (const EightBitCase& c : cases) {
        EXPECT_EQ(mp3infp::cp932FromEightBit(c.stored), c.expected) << c.stored;
    }
}

TEST(Cp932Text, UnicodeTextsAndWhatCodePage932CannotHold) {
    EXPECT_EQ(mp3infp::cp932FromUtf8("\xE6\x97\xA5\xE6\x9C\xAC \xC3\x9C" "ber"), "日本 ?ber");
    // A character outside the basic plane is one character: one "?".
    EXPECT_EQ(mp3infp::cp932FromUtf8("a\xF0\x9F\x98\x80" "b"), "a?b");
    // UTF-8 that is not valid is taken as an 8-bit text (Shift-JIS written by old taggers).
    EXPECT_EQ(mp3infp::cp932FromUtf8("東京"), "東京");
    EXPECT_EQ(mp3infp::cp932FromUtf16le(std::string("\xE5\x65\x2C\x67\x3D\xD8\x00\xDE", 8)), "日本?");
    EXPECT_EQ(mp3infp::cp932FromUtf16le(std::string("\xE9\x00\x3D\xD8", 4)), "??");  // lone surrogate
    EXPECT_EQ(mp3infp::cp932FromUtf16le(""), "");
    EXPECT_EQ(mp3infp::cp932FromEightBit(""), "");
}

}  // namespace
