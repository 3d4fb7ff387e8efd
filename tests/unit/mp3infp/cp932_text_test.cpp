// The conversions of tag texts into code page 932: for 8-bit texts the choice between
// keeping Shift-JIS and converting ISO-8859-1, and for every text what becomes of the
// letters code page 932 cannot hold. This file's literals are code page 932 (the
// build's execution character set); ISO-8859-1 and UTF-8 bytes are escapes.
#include "components/mp3infp/cp932_text.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* stored;
    const char* expected;
};

TEST(Cp932Text, EightBitTextsKeepShiftJisAndConvertLatin1) {
    const TextCase cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"日本語のタイトル", "日本語のタイトル"},
        {"Aメロ", "Aメロ"},
        {"ﾃｽﾄ", "ﾃｽﾄ"},                       // single-byte katakana only
        {"表示ソ能", "表示ソ能"},              // second bytes 0x5C
        {"Caf\xE9", "Cafe"},                   // a lead byte at the end
        {"Caf\xE9 No\xEBlle", "Cafe Noelle"},  // a lead byte before a space
        {"Bj\xF6rk", "Bjork"},                 // a user-defined character
        {"Am\xE9lie", "Amelie"},               // a valid kanji, but right after a letter
        {"\xC9ric", "Eric"},                   // a katakana right before a letter
        {"\xC4rzte", "Arzte"},
        {"na\xEFve", "naive"},                 // no such double-byte character
        {"Stra\xDF" "e \xC6r\xF8", "Strasse AEro"},  // letters without marks to drop
        {"Caf\xE9 \xA5" "100", "Cafe ?100"},   // no letter, and never a backslash
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(mp3infp::cp932FromEightBit(c.stored), c.expected) << c.stored;
    }
}

TEST(Cp932Text, UnicodeLettersBecomeTheirPlainLettersAndTheRestOneQuestionMark) {
    const TextCase cases[] = {
        {"Zo\xC3\xAB Br\xC3\xBC" "cke", "Zoe Brucke"},
        {"\xE6\x97\xA5\xE6\x9C\xAC \xC3\x9C" "ber", "日本 Uber"},
        {"\xC5\x92uvre \xC5\x93il \xC3\x9F", "OEuvre oeil ss"},
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "Lodz"},         // Ł has no mark to drop
        {"e\xCC\x81t\xCC\x88", "et"},                       // marks on their own
        {"\xC7\xA2", "AE"},                                 // Ǣ: Æ with a macron
        {"Vi\xE1\xBB\x87t", "Viet"},                        // two marks on one letter
        {"\xCE\xAC", "α"},                                  // ά: the plain letter is Greek
        {"\xC3\x97\xCE\xA9", "×Ω"},                         // what code page 932 holds stays
        {"\xED\x95\x9C", "?"},                              // a Hangul syllable is one character
        {"\xC2\xA5" "5 \xE2\x82\xAC", "?5 ?"},              // no plain letter
        {"a\xF0\x9F\x98\x80" "b", "a?b"},                   // outside the basic plane: one character
        {"東京", "東京"},                                   // not UTF-8: an 8-bit text (old taggers)
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(mp3infp::cp932FromUtf8(c.stored), c.expected) << c.stored;
    }
    EXPECT_EQ(mp3infp::cp932FromUtf16le(std::string("\xE5\x65\x2C\x67\x3D\xD8\x00\xDE", 8)), "日本?");
    EXPECT_EQ(mp3infp::cp932FromUtf16le(std::string("\xE9\x00\x3D\xD8", 4)), "e?");  // lone surrogate
    EXPECT_EQ(mp3infp::cp932FromUtf16le(std::string("\x52\x01\x00\x30\xDF\x00", 6)), "OE　ss");
    EXPECT_EQ(mp3infp::cp932FromUtf16le(""), "");
    EXPECT_EQ(mp3infp::cp932FromEightBit(""), "");
}

// Unicode and code page 932 disagree on where these sit; texts from JIS carry the first.
TEST(Cp932Text, DashesAndSignsBecomeTheLettersCodePage932HasForThem) {
    const TextCase cases[] = {
        {"A\xE2\x80\x94" "B", "A―B"},          // em dash
        {"1998\xE2\x80\x93" "2001", "1998－2001"},  // en dash
        {"\xE2\x88\x92" "5", "－5"},           // minus sign
        {"\xE3\x80\x9C" "A\xE3\x80\x9C", "～A～"},  // wave dash
        {"\xE2\x80\x96", "∥"},                 // double vertical line
        {"\xC2\xA2\xC2\xA3\xC2\xAC\xC2\xA6", "￠￡￢￤"},
        {"\xE2\x80\x95\xEF\xBD\x9E", "―～"},  // the forms code page 932 has stay
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(mp3infp::cp932FromUtf8(c.stored), c.expected) << c.stored;
    }
    EXPECT_EQ(mp3infp::cp932FromUtf16le(std::string("\x14\x20\x1C\x30", 4)), "―～");
}

}  // namespace
