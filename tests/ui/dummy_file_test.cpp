// The dummy song file's bytes: header, syncsafe size, the four text frames; a blank
// title writes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mixi/dummy_file.h"
#include "tests/ui/ui_app.h"

namespace {

TagRecord tagsOf(const std::string& title, const char* artist, const char* album, const char* track) {
    TagRecord tags = {};
    // Copies the title without a terminator and relies on the zeroed record to end it. It must not
    // be longer than its field; the other texts need room for their NUL as well.
    std::memcpy(tags.title, title.data(), title.size());
    std::strcpy(tags.artist, artist);
    std::strcpy(tags.album, album);
    std::strcpy(tags.track, track);
    return tags;
}

struct DummyFolder {
    // The folder is made here because the writer is handed only the directory above it.
    DummyFolder() { makeFolder(exeDir.path(), "mixi_plugin"); }
    std::string file() const { return exeDir.path() + "\\mixi_plugin\\mixi_dummy.mp3"; }
    std::string bytes() const { return exeDir.read("mixi_plugin\\mixi_dummy.mp3"); }
    TempFolder exeDir;
    char path[260] = {};
};

TEST(DummyFile, HoldsTheHeaderAndTheFourFramesAndNothingElse) {
    DummyFolder folder;
    ASSERT_TRUE(writeDummyFile(folder.exeDir.path().c_str(), tagsOf("Rain", "Mika", "", "1"), folder.path));
    EXPECT_EQ(folder.path, folder.file());
    // Each frame is 10 bytes of header and its text, which is an encoding byte, the letters and a
    // NUL: "Rain" makes 1 + 4 + 1 = 6. The frames take 16 + 16 + 12 + 13 = 57 bytes, 0x39 in the
    // header, and 67 with it. The length is given because the literal holds NULs.
    const std::string expected(
        "ID3\x03\x00\x00" "\x00\x00\x00\x39"
        "TIT2" "\x00\x00\x00\x06" "\x00\x00" "\x00" "Rain" "\x00"
        "TPE1" "\x00\x00\x00\x06" "\x00\x00" "\x00" "Mika" "\x00"
        "TALB" "\x00\x00\x00\x02" "\x00\x00" "\x00" "\x00"
        "TRCK" "\x00\x00\x00\x03" "\x00\x00" "\x00" "1" "\x00", 67);
    EXPECT_EQ(folder.bytes(), expected);
}

TEST(DummyFile, SizesOverOneSevenBitByteAreWrittenPlainInFramesAndSyncsafeInTheHeader) {
    const TagRecord tags = tagsOf(std::string(127, 'x'), "", "", "");
    uint8_t tag[kDummyTagCapacity];
    // The title frame is 10 + 1 + 127 + 1 = 139 bytes, and each of the three empty ones 10 + 2 =
    // 12.
    ASSERT_EQ(buildDummyTag(tags, tag), 10u + 139 + 3 * 12);
    // 175 bytes after the header: 1 * 128 + 47.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tag) + 6, 4), std::string("\x00\x00\x01\x2F", 4));
    // The first frame's size follows its four-letter name at offset 10. Its 129 bytes are written
    // plainly as 0x81; in syncsafe form they would read 01 01.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tag) + 14, 4), std::string("\x00\x00\x00\x81", 4));
}

TEST(DummyFile, ABlankTitleWritesNothingAndLeavesTheLastFile) {
    DummyFolder folder;
    ASSERT_TRUE(writeDummyFile(folder.exeDir.path().c_str(), tagsOf("Rain", "Mika", "", "1"), folder.path));
    const std::string last = folder.bytes();
    // A space counts as blank just as an empty title does; in both cases the file and the reported
    // path stay as the first call left them.
    for (const char* title : {" ", ""}) {
        EXPECT_FALSE(writeDummyFile(folder.exeDir.path().c_str(), tagsOf(title, "Mika", "Album", "2"), folder.path));
        EXPECT_EQ(folder.bytes(), last);
        EXPECT_EQ(folder.path, folder.file());
    }
}

}  // namespace
