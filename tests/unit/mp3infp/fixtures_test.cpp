// Every fixture of mp3infp_expected.tsv (written by the fixture script from mutagen's
// reading of each file) through the library: type, tag kinds and every value name.
#include <gtest/gtest.h>

#include <cstring>

#include "mp3infp_library.h"

namespace {

// Texts are compared as hex so that a failure message shows their bytes whatever code page the
// console uses: 0x83 0x5C becomes 835c. The loop takes unsigned chars because a byte from 0x80 up
// would otherwise give a negative index.
std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(Mp3infpFixtures, ValuesEqualTheReferenceReadingInCodePage932) {
    Mp3infpLibrary library;
    ASSERT_TRUE(library.complete());
    std::vector<ExpectedFile> rows = readExpectedTable();
    ASSERT_FALSE(rows.empty()) << "no mp3infp_expected.tsv in QP_FIXTURES";
    for (const ExpectedFile& row : rows) {
        SCOPED_TRACE(row.file);
        // A result of 0 means the file was loaded. A fatal failure here ends the whole test, so
        // the rows after it are not tried.
        ASSERT_EQ(library.load(nullptr, fixture(row.file).c_str()), 0u);
        EXPECT_EQ(library.getType(), row.type);
        EXPECT_EQ(library.getTagType(), row.tagKinds);
        for (const std::string& name : valueNames(row.type)) {
            char* text = nullptr;
            BOOL found = library.getValue(name.c_str(), &text);
            auto expected = row.values.find(name);
            // Names missing from the row are asked for too, so a value the library makes up is
            // caught as well as one it loses.
            if (expected == row.values.end()) {
                EXPECT_FALSE(found) << name << " = " << (text ? text : "");
            } else {
                // This has to be fatal, because the next line builds a string from the text.
                ASSERT_TRUE(found) << name;
                EXPECT_EQ(toHex(text), toHex(expected->second)) << name;
            }
        }
    }
}

TEST(Mp3infpFixtures, TextsStayUntilTheNextLoadWhichForgetsThem) {
    Mp3infpLibrary library;
    ASSERT_TRUE(library.complete());
    ASSERT_EQ(library.load(nullptr, fixture("mp3infp_v23_utf16.mp3").c_str()), 0u);
    char* title = nullptr;
    char* artist = nullptr;
    ASSERT_TRUE(library.getValue("INAM_v2", &title));
    // The copy is what the library's own text is compared with, after another value and both types
    // have been asked for.
    std::string kept = title;
    ASSERT_TRUE(library.getValue("IART_v2", &artist));
    library.getType();
    library.getTagType();
    EXPECT_EQ(std::string(title), kept);

    // From this load on, title and artist may no longer be read, so a fresh pointer is used below.
    ASSERT_EQ(library.load(nullptr, fixture("mp3infp_notags.mp3").c_str()), 0u);
    char* text = nullptr;
    EXPECT_FALSE(library.getValue("INAM_v2", &text));
    // A value that is not there still hands out a text, an empty one, in place of null.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(library.getTagType(), 0u);
}

// A folder whose name has 0x5C as the second byte of a character (表).
TEST(Mp3infpFixtures, PathsWithDoubleByteNames) {
    Mp3infpLibrary library;
    ASSERT_TRUE(library.complete());
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    std::string folder = std::string(temp) + "mp3infp_表示";
    // The result is not checked, since the folder may be left from a run that stopped early. The
    // copy below overwrites an old file for the same reason.
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string copy = folder + "\\ソ能.mp3";
    ASSERT_TRUE(CopyFileA(fixture("mp3infp_v23_sjis.mp3").c_str(), copy.c_str(), FALSE));
    EXPECT_EQ(library.load(nullptr, copy.c_str()), 0u);
    char* text = nullptr;
    EXPECT_TRUE(library.getValue("INAM_v2", &text));
    EXPECT_STREQ(text, "東京の夜");
    // The file goes first, as RemoveDirectoryA removes only an empty folder.
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
