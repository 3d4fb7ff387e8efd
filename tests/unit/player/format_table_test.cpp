/*
 * Checks how a format list is filled from the built-in table and from plug-in filter strings, how
 * a path is then matched to a type code, and how a type code is turned into a name. The fixture
 * puts the built-in rows in first, so rows a test adds come after them, from index 16 on. The
 * tests rely on that order, because both lookups return the built-in row when a later plug-in row
 * has the same extension or code. Extensions are cut to seven letters both in the rows and in the
 * paths.
 */
#include "player/format_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FormatTableTest : public ::testing::Test {
protected:
    FormatTableTest() { appendFormatTable(list); }
    ~FormatTableTest() override { clearFormats(list); }

    // Walks the list from its front; a walk that runs out of rows gives "(none)", so a wrong index
    // shows up as a failed comparison instead of a null dereference.
    std::string extensionAt(int index) {
        void* p = list.front();
        for (int i = 0; i < index && p; ++i) p = list.nextAfter(p);
        return p ? static_cast<FormatEntry*>(p)->extension : "(none)";
    }

    FormatList list;
};

TEST_F(FormatTableTest, BuiltInRowsInTableOrder) {
    ASSERT_EQ(list.size(), 16);
    const char* expected[] = {"mp3", "wav", "wave", "ogg", "mid", "midi", "cda", "mod",
                              "it",  "mp1", "mp2",  "aiff", "mtm", "s3m", "xm",  "mo3"};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(extensionAt(i), expected[i]) << i;
}

TEST_F(FormatTableTest, FileExtension) {
    // A dot in a folder name counts when the file name has none: "C:\music.d\readme" gives
    // "d\readme", cut to the seven letters "d\readm". A dot at the very end counts as an
    // extension, but an empty one.
    struct Case {
        const char* path;
        bool has;
        const char* extension;
    } cases[] = {
        {"C:\\Music\\Song.MP3", true, "MP3"},
        {"C:\\music.d\\readme", true, "d\\readm"},
        {"C:\\music.dir\\longer_name", true, "dir\\lon"},
        {"C:\\Music\\name.", true, ""},
        {"C:\\Music\\name", false, ""},
        {"x.abcdefghij", true, "abcdefg"},
    };
    for (const Case& c : cases) {
        // Room for seven letters and the terminator. Without a dot the buffer must still become an
        // empty string, as the comparison below reads it in each case.
        char extension[8];
        EXPECT_EQ(fileExtension(c.path, extension), c.has) << c.path;
        EXPECT_STREQ(extension, c.extension) << c.path;
    }
}

TEST_F(FormatTableTest, FindTypeByExtension) {
    // "cda" has a row in the table, yet this lookup refuses it in either case. "name." is refused
    // because no built-in row has an empty extension.
    struct Case {
        const char* path;
        bool found;
        uint32_t type;
    } cases[] = {
        {"C:\\Music\\Song.MP3", true, 0x10005},
        {"x.wave", true, 0x40000},
        {"x.Mid", true, 0x10D00},
        {"x.XM", true, 0x20003},
        {"x.mo3", true, 0x100},
        {"D:\\Track01.cda", false, 0},
        {"D:\\Track01.CDA", false, 0},
        {"C:\\music.d\\readme", false, 0},
        {"C:\\Music\\name.", false, 0},
        {"C:\\Music\\name", false, 0},
        // Compared by the first seven letters: "mp3" is not a prefix match.
        {"x.mp3xxxxxxx", false, 0},
        {"x.list.m3u", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t type = 0;
        EXPECT_EQ(findTypeByExtension(list, c.path, &type), c.found) << c.path;
        if (c.found) {
            EXPECT_EQ(type, c.type) << c.path;
        }
    }
}

TEST_F(FormatTableTest, TypeNameByWholeCode) {
    EXPECT_STREQ(typeNameFor(list, 0x10200), "Audio CD");
    EXPECT_STREQ(typeNameFor(list, 0x40000), "WAVE");
    EXPECT_STREQ(typeNameFor(list, 0x10D00), "MIDI");
    EXPECT_EQ(typeNameFor(list, 0x40001), nullptr);
    EXPECT_EQ(typeNameFor(list, 0), nullptr);
}

TEST_F(FormatTableTest, PluginRowsFollowTheFilterList) {
    addPluginFormats(list, 0x10900, "FLAC", "*.flac;*.fla");
    addPluginFormats(list, 0x10901, "Just a word", "flac");
    addPluginFormats(list, 0x10902, "Long", "*.abcdefghijkl");
    addPluginFormats(list, 0x10903, "Two dots", "*.a.b");
    // 16 built-in rows, two from "*.flac;*.fla", none from "flac", which has no "*." before it,
    // and one from each of the last two filters make 20.
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(extensionAt(16), "flac");
    EXPECT_EQ(extensionAt(17), "fla");
    EXPECT_EQ(extensionAt(18), "abcdefg");
    EXPECT_EQ(extensionAt(19), "a.b");
    uint32_t type = 0;
    ASSERT_TRUE(findTypeByExtension(list, "x.FLA", &type));
    EXPECT_EQ(type, 0x10900u);
    // Both sides are cut before they are compared: the row's twelve letters and the path's ten
    // each become "abcdefg".
    ASSERT_TRUE(findTypeByExtension(list, "x.abcdefghij", &type));
    EXPECT_EQ(type, 0x10902u);
    EXPECT_STREQ(typeNameFor(list, 0x10900), "FLAC");
}

TEST_F(FormatTableTest, BuiltInRowsWinOverPluginRows) {
    addPluginFormats(list, 0x1F000, "Plug-in MP3", "*.mp3");
    addPluginFormats(list, 0x40000, "Plug-in WAVE", "*.wv");
    addPluginFormats(list, 0x1F001, "Empty", "*.");
    EXPECT_EQ(list.size(), 19);
    uint32_t type = 0;
    ASSERT_TRUE(findTypeByExtension(list, "Song.mp3", &type));
    EXPECT_EQ(type, 0x10005u);
    EXPECT_STREQ(typeNameFor(list, 0x10005), "MPEG Layer 3");
    EXPECT_STREQ(typeNameFor(list, 0x40000), "WAVE");
    // Only a plug-in row with an empty extension matches a name ending in a dot.
    ASSERT_TRUE(findTypeByExtension(list, "name.", &type));
    EXPECT_EQ(type, 0x1F001u);
}

TEST_F(FormatTableTest, PluginNameIsCutOnACharacterBoundary) {
    // Keeping 63 bytes would leave the lead byte 0x95 without its trail byte, so the name has to
    // end after 62. The trail byte 0x5C is also the code of a backslash.
    std::string name(62, 'n');
    name += "\x95\x5C";  // a double-byte character over bytes 63 and 64
    addPluginFormats(list, 0x1F000, name.c_str(), "*.xyz");
    EXPECT_EQ(std::string(typeNameFor(list, 0x1F000)), std::string(62, 'n'));
}

TEST(PlaylistFile, ByExtension) {
    EXPECT_TRUE(isPlaylistFile("C:\\list.M3U"));
    EXPECT_TRUE(isPlaylistFile("list.m3u"));
    EXPECT_TRUE(isPlaylistFile("list.M3U8"));
    EXPECT_FALSE(isPlaylistFile("list.m3u9"));
    EXPECT_FALSE(isPlaylistFile("C:\\m3u"));
    EXPECT_FALSE(isPlaylistFile("C:\\list.m3u\\song"));
}

}  // namespace
