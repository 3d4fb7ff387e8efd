/*
 * Checks how tags are read through a table of library functions, and how reading falls back to the
 * program's own readers. The rule tests fill that table with fakes that answer from one global
 * record and log what they were asked; a test sets the record, calls read(), then checks the
 * return code, the tags and the log. One case passes a table with nothing loaded, so that only the
 * fallback can answer. The parameterised suite loads the real library from the folder named by
 * QP_DIST and compares fixture files with known tags.
 */
#include "player/tag_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "test_files.h"

namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A tag library of the test's own, answering from these values.
struct FakeLibrary {
    // Sits right at the accepted edge: the first rule test lowers it by one, to 0x236, and expects
    // a refusal.
    DWORD version = 0x237;
    // Zero means the file was opened; the tests use 1 for a failure.
    DWORD loadResult = 0;
    DWORD type = 1;
    // A bit mask that picks the value names for type 1, such as 0x1 for the _v1 names and 0x2 for
    // _v2.
    DWORD kinds = 0;
    std::map<std::string, std::string> values;
    // Logged in call order, found or not, because the tests compare the order too.
    std::vector<std::string> asked;
    std::vector<std::string> options;
    std::string loadedPath;
};

// Global because the library's plain function pointers have no argument that could carry a
// context.
FakeLibrary fake;

DWORD WINAPI fakeGetVer() { return fake.version; }
DWORD WINAPI fakeLoad(HWND, const char* path) {
    fake.loadedPath = path;
    return fake.loadResult;
}
DWORD WINAPI fakeGetType() { return fake.type; }
DWORD WINAPI fakeGetTagType() { return fake.kinds; }
// The returned text points into the map or at a static empty string, so it outlives the call but
// not a change to that map entry.
BOOL WINAPI fakeGetValue(const char* name, char** text) {
    fake.asked.push_back(name);
    auto it = fake.values.find(name);
    static char empty[] = "";
    if (it == fake.values.end()) {
        *text = empty;
        return FALSE;
    }
    *text = it->second.data();
    return TRUE;
}
BOOL WINAPI fakeSetConf(const char* name, const char* value) {
    fake.options.push_back(std::string(name) + "=" + value);
    return TRUE;
}

// The fixture is built anew for each test, and its constructor resets the global record, so no
// answer or log entry leaks from one test into the next.
class TagLibraryRules : public ::testing::Test {
protected:
    TagLibraryRules() {
        fake = FakeLibrary();
        library.mp3infp_GetVer = fakeGetVer;
        library.mp3infp_Load = fakeLoad;
        library.mp3infp_GetType = fakeGetType;
        library.mp3infp_mp3_GetTagType = fakeGetTagType;
        library.mp3infp_GetValue = fakeGetValue;
        library.mp3infp_SetConf = fakeSetConf;
        std::strcpy(block.path, "C:\\song.mp3");
    }

    // Clears the tags first so that a value from an earlier read cannot satisfy a check. The logs
    // in the fake are kept, so a test that reads twice has to clear them itself.
    int read() {
        tags = {};
        return readTagsWithLibrary(library, block, tags);
    }

    TagLibrary library;
    FileInfoBlock block = {};
    TagRecord tags = {};
};

// The untouched path proves that version and function table are checked before a file is loaded;
// in the last step the load itself fails, and no value may be asked for.
TEST_F(TagLibraryRules, RefusesOldOrIncompleteLibrariesAndUnreadFiles) {
    fake.version = 0x236;
    EXPECT_EQ(read(), 32);
    EXPECT_EQ(fake.loadedPath, "");

    fake.version = 0x300;
    library.mp3infp_SetConf = nullptr;
    EXPECT_EQ(read(), 32);
    EXPECT_EQ(fake.loadedPath, "");

    library.mp3infp_SetConf = fakeSetConf;
    fake.loadResult = 1;
    EXPECT_EQ(read(), 32);
    EXPECT_EQ(fake.loadedPath, "C:\\song.mp3");
    EXPECT_TRUE(fake.asked.empty());
}

TEST_F(TagLibraryRules, SetsBothOptionsThenReads) {
    fake.values = {{"INAM_v2", "T"}};
    fake.kinds = 0x2;
    EXPECT_EQ(read(), 0);
    EXPECT_THAT(fake.options, ElementsAre("wave_CodecFind=0", "avi_CodecFind=0"));
    EXPECT_STREQ(tags.title, "T");
}

TEST_F(TagLibraryRules, ValueNamesByTypeAndTagKind) {
    struct Case {
        DWORD type, kinds;
        std::vector<std::string> names;
    } cases[] = {
        {1, 0x3, {"INAM_v2", "IART_v2", "IPRD_v2", "TRACK_v2"}},
        {1, 0x1, {"INAM_v1", "IART_v1", "IPRD_v1", "TRACK_v1"}},
        {1, 0x4, {"INAM_rmp", "IART_rmp", "IENG_rmp", "IPRD_rmp"}},
        {1, 0x200, {"INAM_APE", "IART_APE", "IPRD_APE", "TRACK_APE"}},
        {1, 0x100, {"INAM_APE", "IART_APE", "IPRD_APE", "TRACK_APE"}},
        {1, 0, {}},
        {2, 0, {"INAM", "IART", "IENG", "IPRD"}},
        {3, 0, {"INAM", "IART"}},
        {4, 0, {"INAM", "IART"}},
        {5, 0, {"INAM", "IART", "IPRD", "TRACK"}},
        {7, 0, {"INAM", "IART", "IPRD", "TRACK"}},
        {8, 0, {"INAM", "IART", "IPRD", "TRACK"}},
        {9, 0, {"INAM", "IART", "IPRD", "TRACK1"}},
    };
    for (const Case& c : cases) {
        fake.asked.clear();
        fake.type = c.type;
        fake.kinds = c.kinds;
        EXPECT_EQ(read(), 0) << c.type;
        EXPECT_THAT(fake.asked, ElementsAreArray(c.names)) << c.type << " " << c.kinds;
    }
    // Types outside the table are refused with 32, unlike type 1 without tags, which succeeds and
    // asks for nothing.
    for (DWORD type : {0u, 6u, 10u}) {
        fake.type = type;
        EXPECT_EQ(read(), 32) << type;
    }
}

// A lone space counts as a missing artist. Once a real one is there, IENG is not even asked for.
TEST_F(TagLibraryRules, EngineerOnlyStandsInForAMissingArtist) {
    fake.type = 2;
    fake.values = {{"INAM", "Name"}, {"IART", " "}, {"IENG", "Engineer"}, {"IPRD", "Product"}};
    EXPECT_EQ(read(), 0);
    EXPECT_STREQ(tags.artist, "Engineer");
    EXPECT_STREQ(tags.album, "Product");

    fake.values["IART"] = "Artist";
    fake.asked.clear();
    EXPECT_EQ(read(), 0);
    EXPECT_STREQ(tags.artist, "Artist");
    EXPECT_THAT(fake.asked, ElementsAre("INAM", "IART", "IPRD"));
}

// Text is cut to 127 bytes and the track to 9, so the 13 digits end at 123456789.
TEST_F(TagLibraryRules, ValuesAreCutAndABlankTitleIsNone) {
    fake.type = 5;
    fake.values = {{"INAM", " "}, {"IART", std::string(200, 'a')}, {"TRACK", "1234567890123"}};
    // A double-byte character over the 127th and 128th bytes is left out whole.
    fake.values["IPRD"] = std::string(126, 'p') + "\x95\x5C";
    EXPECT_EQ(read(), 0);
    EXPECT_STREQ(tags.title, "");
    EXPECT_EQ(std::string(tags.artist), std::string(127, 'a'));
    EXPECT_EQ(std::string(tags.album), std::string(126, 'p'));
    EXPECT_STREQ(tags.track, "123456789");
}

TEST(ReadTags, FallsBackToTheOwnReadersByFormat) {
    TempFolder folder;
    // The s suffix keeps the embedded zero bytes. The frame size 6 is one encoding byte plus the
    // five letters.
    const std::string v2 = "ID3\x03\0\0\0\0\0\0"s + "TIT2\0\0\0\x06\0\0\0Title"s;
    // Adds up to the 128 bytes of an ID3v1 tag: 3 + 30 + 30 + 65. Its title is blank, so the title
    // must come from the ID3v2 frame and the artist from here.
    std::string v1 = "TAG" + std::string(30, ' ') + "Artist" + std::string(24, ' ') + std::string(65, '\0');
    folder.write("song.mp3", v2 + std::string(200, '\0') + v1);
    const TagLibrary none;  // no library: every reading through it fails
    FileInfoBlock block = {};
    std::strcpy(block.path, folder.file("song.mp3").c_str());

    TagRecord tags = {};
    block.fileFormat = kFileFormatMpeg;
    readTags(none, &block, &tags);
    EXPECT_STREQ(tags.title, "Title");
    EXPECT_STREQ(tags.artist, "Artist");

    // The same bytes as another format are not scanned.
    tags = {};
    block.fileFormat = kFileFormatOggVorbis;
    readTags(none, &block, &tags);
    EXPECT_STREQ(tags.title, "");
    // Nothing is asserted for null pointers; the calls just have to return.
    readTags(none, nullptr, &tags);
    readTags(none, &block, nullptr);
}

struct LibraryCase {
    const char* file;
    int32_t fileFormat;
    const char *title, *artist, *album, *track;
};

// The library is static so that it is loaded once and shared by all parameter cases.
class ShippedTagLibrary : public ::testing::TestWithParam<LibraryCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(library.load(std::getenv("QP_DIST"))); }
    static void TearDownTestSuite() { library.release(); }
    static TagLibrary library;
};

TagLibrary ShippedTagLibrary::library;

TEST_P(ShippedTagLibrary, ReadsEachTypeOfFile) {
    const LibraryCase& c = GetParam();
    FileInfoBlock block = {};
    std::strcpy(block.path, fixture(c.file).c_str());
    block.fileFormat = c.fileFormat;
    TagRecord tags = {};
    // Calls the library reader directly, since the fallback in readTags could hide a failure.
    ASSERT_EQ(readTagsWithLibrary(library, block, tags), 0);
    EXPECT_STREQ(tags.title, c.title);
    EXPECT_STREQ(tags.artist, c.artist);
    EXPECT_STREQ(tags.album, c.album);
    EXPECT_STREQ(tags.track, c.track);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ShippedTagLibrary,
    ::testing::Values(LibraryCase{"player_tone.mp3", kFileFormatMpeg, "Mp3 Title", "Mp3 Artist", "Mp3 Album", "2"},
                      LibraryCase{"player_info.wav", kFileFormatWave, "Wave Title", "Wave Artist", "Wave Album", ""},
                      LibraryCase{"player_tone.aiff", kFileFormatAiff, "Aiff Title", "Aiff Artist", "Aiff Album", ""},
                      LibraryCase{"player_tone.ogg", kFileFormatOggVorbis, "Ogg Title", "Ogg Artist", "Ogg Album", "3"},
                      LibraryCase{"player_tone.flac", kFileFormatFlac, "Flac Title", "Flac Artist", "Flac Album", "4"}));

}  // namespace
