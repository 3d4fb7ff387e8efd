/*
 * Checks the reading of RIFF INFO lists, first as bare item chunks and then inside an RMP3 file.
 * parseRiffInfo turns the bytes into an ordered item list that findRiffInfo searches by id; for a
 * file, readRiffMp3 locates the audio and the list, and readRiffInfo loads the latter.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/riff_info.h"
#include "formats/riff_mp3.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {
std::string text(const RiffInfoItem* item) {
    return item ? std::string(item->value.begin(), item->value.end()) : "<none>";
}
}  // namespace

TEST(RiffInfo, ItemsInOrderWithoutTrailingNuls) {
    Bytes body;
    body.append(riffChunk("INAM", Bytes().text("Title").u8(0)).v)  // even with NUL
        .append(riffChunk("IART", Bytes().text("\x83\x5c\x83\x74\x83\x67").u8(0).u8(0).u8(0)).v)  // odd, padded
        .append(riffChunk("IPRD", Bytes()).v)
        .append(riffChunk("INAM", Bytes().text("second")).v);
    auto items = parseRiffInfo(ByteView(body.v.data(), body.size()));
    // The empty IPRD and the second INAM count as items too; a lookup by id returns the first
    // match.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(text(findRiffInfo(items, "INAM")), "Title");
    EXPECT_EQ(text(findRiffInfo(items, "IART")), "\x83\x5c\x83\x74\x83\x67");
    EXPECT_EQ(text(findRiffInfo(items, "IPRD")), "");
    EXPECT_EQ(findRiffInfo(items, "IENG"), nullptr);
    EXPECT_EQ(std::string(items[3].id, 4), "INAM");
}

TEST(RiffInfo, LyingSizesStayInsideTheList) {
    Bytes body;
    body.append(riffChunk("INAM", Bytes().text("ok")).v).append(riffChunk("IART", Bytes().text("cut"), 1000).v);
    auto items = parseRiffInfo(ByteView(body.v.data(), body.size()));
    // The IART chunk claims 1000 bytes, so its value is limited to what the list still holds.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(text(&items[1]), "cut");
    // A header cut short is no item.
    EXPECT_TRUE(parseRiffInfo(ByteView(body.v.data(), 7)).empty());
}

TEST(RiffInfo, ReadThroughTheWaveOrRmp3Layout) {
    Bytes info;
    info.tag("INFO").append(riffChunk("INAM", Bytes().text("Song")).v);
    Bytes mpeg = filled(417, 0xFF);
    auto file = riffFile("RMP3", {riffChunk("data", mpeg), riffChunk("LIST", info)});
    EXPECT_TRUE(probeRiffMp3(ByteView(file.data(), file.size())));
    MemorySource source(ByteView(file.data(), file.size()));
    RiffMp3 rmp3;
    ASSERT_TRUE(readRiffMp3(source, rmp3));
    // The audio starts after the 12-byte RIFF header and the 8-byte chunk header. Its odd size of
    // 417 is reported without padding.
    EXPECT_EQ(rmp3.audio.offset, 20u);
    EXPECT_EQ(rmp3.audio.size, 417u);
    // text copies the value within this expression, while the temporary list from readRiffInfo
    // still exists.
    EXPECT_EQ(text(findRiffInfo(readRiffInfo(source, rmp3.infoList), "INAM")), "Song");

    auto wave = riffFile("WAVE", {riffChunk("data", mpeg)});
    MemorySource waveSource(ByteView(wave.data(), wave.size()));
    // The chunks are the same kind as before; the form type alone rules this file out.
    EXPECT_FALSE(probeRiffMp3(ByteView(wave.data(), wave.size())));
    EXPECT_FALSE(readRiffMp3(waveSource, rmp3));
    auto noData = riffFile("RMP3", {riffChunk("LIST", info)});
    MemorySource noDataSource(ByteView(noData.data(), noData.size()));
    EXPECT_FALSE(readRiffMp3(noDataSource, rmp3));
}
