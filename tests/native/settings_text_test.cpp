/*
 * Checks a text format for settings in which a "[TAG]" line is followed by a value that ends at a
 * semicolon. Lookup and number parsing are tested on their own, then together through a table of
 * SettingField entries. Such a table points at plain variables: applySettingsText writes into them
 * and formatSettingsText reads them back out.
 */
#include "formats/settings_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace formats;

namespace {

std::string valueOf(const std::string& text, const char* tag) {
    ByteView value;
    if (!findSettingValue(ByteView(text.data(), text.size()), tag, value)) return "<none>";
    return std::string(reinterpret_cast<const char*>(value.data()), value.size());
}

}  // namespace

TEST(SettingsText, FindsTheFirstTagLineWithCrLf) {
    EXPECT_EQ(valueOf("[WS]\r\n1;\r\n", "WS"), "1");
    EXPECT_EQ(valueOf("[WS]\n1;\n", "WS"), "<none>");               // bare LF
    EXPECT_EQ(valueOf("[VL]\r\n;\r\n", "VL"), "");                   // empty value
    EXPECT_EQ(valueOf("[MP]\r\n1;\r\n[MP]\r\n2;\r\n", "MP"), "1");   // first one counts
    EXPECT_EQ(valueOf("[WP]\r\nC:\\a\r\n[LD]\r\nx;", "WP"), "C:\\a\r\n[LD]\r\nx");  // runs to the next ";"
    EXPECT_EQ(valueOf("[ws]\r\n1;", "WS"), "<none>");                // exact case
    EXPECT_EQ(valueOf("[WS]\r\n1", "WS"), "<none>");                 // no ";"
}

TEST(SettingsText, ParsesIntegersLikeTheFieldsExpect) {
    struct Case { const char* text; int32_t expected; };
    // Leading white space and a sign are accepted, and parsing stops at the first other character;
    // no digits give 0. 4294967297 is 2^32 + 1 and wraps to 1.
    const Case cases[] = {
        {"204", 204}, {"  -21", -21}, {"+7", 7}, {"", 0}, {"abc", 0},
        {"12abc", 12}, {"\r\n 5", 5}, {"-", 0}, {"4294967297", 1},  // wraps like a 32-bit field
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseSettingInteger(ByteView(c.text, std::strlen(c.text))), c.expected) << c.text;
    }
}

TEST(SettingsText, AppliesAndFormatsAFieldTable) {
    char path[8] = "old";
    int8_t mode = 0;
    uint16_t key = 0;
    uint32_t colour = 0;
    // The kind tells how wide the variable behind the pointer is, so it must match the type. The
    // size matters for text, where it bounds the copy.
    const SettingField fields[] = {
        {"WP", SettingKind::Text, path, sizeof path},
        {"MP", SettingKind::Int8, &mode, 0},
        {"H1", SettingKind::UInt16, &key, 0},
        {"JA", SettingKind::Color, &colour, 0},
    };
    const std::string text = "[WP]\r\nC:\\music\\long;\r\n[MP]\r\n300;\r\n[JA]\r\n16777215;\r\n";
    applySettingsText(ByteView(text.data(), text.size()), fields, 4);
    // Seven characters and the terminating NUL fill the 8 bytes.
    EXPECT_STREQ(path, "C:\\musi");   // cut to the buffer
    EXPECT_EQ(mode, 44);              // 300 narrowed to 8 bits
    EXPECT_EQ(key, 0);                // absent: unchanged
    EXPECT_EQ(colour, 0xFFFFFFu);

    char out[settingsWriteLimit];
    size_t n = formatSettingsText(fields, 4, out, sizeof out);
    const std::string written(out, n);
    // A blank line ends the heading; only what follows is compared. H1 was absent from the input
    // but is still written, with its current 0.
    const size_t header = written.find("\r\n\r\n");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(written.substr(header + 4),
              "[WP]\r\nC:\\musi;\r\n[MP]\r\n44;\r\n[H1]\r\n0;\r\n[JA]\r\n16777215;\r\n");
}

TEST(SettingsText, StopsAtTheWriteLimitOnAWholePair) {
    // The pair takes 6 + 980 + 3 = 989 bytes, which leaves 35 for the heading. The MP pair needs
    // 10 more and must be left out whole.
    char longPath[981];  // the pair fits; the next one would pass 1,024 bytes
    std::memset(longPath, 'a', sizeof longPath - 1);
    longPath[sizeof longPath - 1] = '\0';
    int8_t mode = 1;
    const SettingField fields[] = {
        {"WP", SettingKind::Text, longPath, sizeof longPath},
        {"MP", SettingKind::Int8, &mode, 0},
    };
    // The buffer is larger than the write limit, so it is the limit that stops the output.
    char out[2000];
    size_t n = formatSettingsText(fields, 2, out, sizeof out);
    EXPECT_LE(n, settingsWriteLimit);
    const std::string written(out, n);
    EXPECT_NE(written.find("[WP]"), std::string::npos);
    EXPECT_EQ(written.find("[MP]"), std::string::npos);
}
