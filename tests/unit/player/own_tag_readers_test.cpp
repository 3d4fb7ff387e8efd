/*
 * Builds small ID3v2, ID3v1 and RIFF files byte by byte, runs a tag reader on each and checks the
 * TagRecord it fills. The builders take identifiers and, for ID3v2 frames, raw size bytes from the
 * caller, so a case can make a header disagree with its content. readId3v2 returns flags for the
 * fields it found, and readId3v1 takes such flags to know which fields to leave alone;
 * readRiffInfo returns 0 or 32 instead. Many cases depend on file offsets, because the readers
 * look only at a limited stretch of the file.
 */
#include "player/own_tag_readers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

using namespace std::string_literals;

// A frame as the scanner sees it: identifier, four raw size bytes, two flag bytes, the
// encoding byte and the text.
std::string frame(const char* id, const std::string& size, const std::string& text) {
    // The s suffix keeps the zero bytes, which a plain literal would lose. The size counts the
    // encoding byte as well as the text, so "Real" goes with size 5.
    return std::string(id) + size + "\0\0"s + "\0"s + text;
}

// "ID3", version 2.3, no flags, a size the scanner never reads, then the frames.
std::string id3v2(const std::string& frames, const char* magic = "ID3") {
    // The header is 3 + 3 + 4 = 10 bytes, so the first frame starts at offset 10.
    return std::string(magic) + "\x03\0\0"s + "\0\0\0\0"s + frames;
}

// The tag is 3 + 3 * 30 + 35 = 128 bytes and ends the file; the 120 bytes before it check that the
// reader finds it from the end.
std::string id3v1(const std::string& title, const std::string& artist, const std::string& album,
                  const char* magic = "TAG") {
    // The text may have at most 30 bytes: a longer one would make the unsigned count wrap and
    // append throw.
    auto field = [](std::string s) { return s.append(30 - s.size(), ' '); };
    return std::string(120, 'a') + magic + field(title) + field(artist) + field(album) + std::string(35, '\0');
}

// Low byte first, the order of sizes in a RIFF file.
std::string le32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

std::string chunk(const char* id, const std::string& data) { return id + le32(uint32_t(data.size())) + data; }

// A WAVE file with 600 bytes of samples and an INFO list at its end.
std::string riff(const std::string& infoChunks, const char* magic = "RIFF", const char* list = "LIST") {
    // The 600 sample bytes make the file longer than the 512 bytes the reader takes from its end,
    // so these cases read from the middle of the samples on.
    std::string body = "WAVE" + chunk("data", std::string(600, '\x10')) + chunk(list, "INFO" + infoChunks);
    return magic + le32(uint32_t(body.size())) + body;
}

class OwnTagReaders : public ::testing::Test {
protected:
    // The record starts zeroed, so a field the reader does not fill compares as an empty string.
    TagRecord read(const std::string& bytes, uint32_t (*reader)(const char*, TagRecord&), uint32_t* result) {
        folder.write("file", bytes);
        TagRecord tags = {};
        *result = reader(folder.file("file").c_str(), tags);
        return tags;
    }

    TempFolder folder;
};

TEST_F(OwnTagReaders, Id3v2FrameSizesAndPlaces) {
    // 199 characters and the encoding byte make the 200 that the size bytes 0x01 0x48 give at
    // seven bits each: 1 * 128 + 72.
    const std::string filler(199, 'x');
    const std::string real = frame("TIT2", "\0\0\0\x05"s, "Real");
    const std::string fake = frame("TIT2", "\0\0\0\x05"s, "Fake");
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t flags;
        std::string title, artist, album;
    } cases[] = {
        {"five bytes", id3v2(frame("TIT2", "\0\0\0\x05"s, "Abcd") + frame("TPE1", "\0\0\0\x03"s, "Me")),
         kFoundTitle | kFoundArtist, "Abcd", "Me", ""},
        {"synchsafe 200", id3v2(frame("TIT2", "\0\0\x01\x48"s, filler)), kFoundTitle, std::string(126, 'x'), "", ""},
        {"v2.3 size 150", id3v2(frame("TIT2", "\0\0\0\x96"s, filler)), kFoundTitle, std::string(126, 'x'), "", ""},
        {"size 0", id3v2(frame("TALB", "\0\0\0\0"s, "zz")), kFoundAlbum, "", "", ""},
        {"inside another frame", id3v2(frame("TPE1", "\0\0\0\x14"s, "ab" + fake) + real),
         kFoundTitle | kFoundArtist, "Fake", "abTIT2", ""},
        {"lower-case magic", id3v2(real, "id3"), kFoundTitle, "Real", "", ""},
        {"no magic", id3v2(real, "ID4"), 0, "", "", ""},
        {"single-space title", id3v2(frame("TIT2", "\0\0\0\x02"s, " ")), kFoundTitle, "", "", ""},
        // 768 bytes from offset 3 are read: the frame's text is cut there.
        {"cut by the window", id3v2(std::string(743, '\0') + frame("TALB", "\0\0\0\x7f"s, filler)), kFoundAlbum,
         "", "", "xxxxxxx"},
        {"beyond the window", id3v2(std::string(770, '\0') + real), 0, "", "", ""},
    };
    // In "cut by the window" the frame starts at 10 + 743 = 753 and its text at 764; the window
    // ends before 3 + 768 = 771, which leaves seven characters. In "inside another frame" the scan
    // goes on within the artist's text, so the fake title comes first, and the artist ends at the
    // first zero byte after "abTIT2".
    for (const Case& c : cases) {
        uint32_t flags = 0;
        const TagRecord tags = read(c.bytes, readId3v2, &flags);
        // Flags and texts are checked apart because a field can be found and still be empty, as
        // with size 0 or a single space.
        EXPECT_EQ(flags, c.flags) << c.what;
        EXPECT_EQ(std::string(tags.title), c.title) << c.what;
        EXPECT_EQ(std::string(tags.artist), c.artist) << c.what;
        EXPECT_EQ(std::string(tags.album), c.album) << c.what;
    }
}

TEST_F(OwnTagReaders, Id3v2OfAMissingFileFindsNothing) {
    TagRecord tags = {};
    EXPECT_EQ(readId3v2(folder.file("absent").c_str(), tags), 0u);
}

TEST_F(OwnTagReaders, Id3v1FillsOnlyTheFieldsNotFound) {
    folder.write("v1", id3v1("V1 Title", "Art \0\0 "s, "Alb\x82\xa0"));
    TagRecord tags = {};
    std::strcpy(tags.title, "From v2");
    // The title's flag is set, so only the artist and album are taken from the file. The artist
    // loses its trailing spaces and zero bytes.
    readId3v1(folder.file("v1").c_str(), tags, kFoundTitle);
    EXPECT_STREQ(tags.title, "From v2");
    EXPECT_STREQ(tags.artist, "Art");
    // Bytes from 0x80 up are not trimmed.
    EXPECT_STREQ(tags.album, "Alb\x82\xa0");

    TagRecord all = {};
    // With no flags the same file does supply its title, so the check above did not pass for want
    // of one.
    readId3v1(folder.file("v1").c_str(), all, 0);
    EXPECT_STREQ(all.title, "V1 Title");
}

// Unlike the other two readers, this one refuses a magic in the wrong case. It returns nothing, so
// the untouched record is the only sign.
TEST_F(OwnTagReaders, Id3v1NeedsTheExactMagic) {
    folder.write("lower", id3v1("T", "A", "B", "tag"));
    for (const char* name : {"lower", "absent"}) {
        TagRecord tags = {};
        readId3v1(folder.file(name).c_str(), tags, 0);
        EXPECT_STREQ(tags.title, "") << name;
        EXPECT_STREQ(tags.artist, "") << name;
    }
}

TEST_F(OwnTagReaders, FilesShorterThanTheWindowAreReadFromWhereThePointerIs) {
    // The move before the end fails, so the pointer stays: at the start for ID3v1, after
    // the magic for RIFF; the read then stops at the end of the file.
    folder.write("short", "TAGtitle");
    TagRecord v1 = {};
    readId3v1(folder.file("short").c_str(), v1, 0);
    EXPECT_STREQ(v1.title, "title");

    // The whole file is 146 bytes, less than the 512 the reader would step back from the end.
    std::string body = "WAVE" + chunk("LIST", "INFO" + chunk("ISBJ", "Small\0"s)) + chunk("data", std::string(100, '\x10'));
    folder.write("small", "RIFF" + le32(uint32_t(body.size())) + body);
    TagRecord riffTags = {};
    EXPECT_EQ(readRiffInfo(folder.file("small").c_str(), riffTags), 0);
    EXPECT_STREQ(riffTags.title, "Small");
}

// The result tells only whether a list was found: 0 even when it holds no title, 32 without RIFF
// or LIST. The title comes from ISBJ and never from INAM. A text of 100 characters is cut to 63,
// and a single space is kept, unlike in ID3v2.
TEST_F(OwnTagReaders, RiffInfo) {
    const std::string eng = chunk("IENG", "Engineer\0"s), prd = chunk("IPRD", "Product\0"s);
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        std::string title, artist, album;
    } cases[] = {
        {"subject is the title", riff(chunk("INAM", "Name\0"s) + chunk("ISBJ", "Subject\0"s) + eng + prd), 0,
         "Subject", "Engineer", "Product"},
        {"no subject, no title", riff(chunk("INAM", "Name\0"s) + eng), 0, "", "Engineer", ""},
        {"sizes above 64", riff(chunk("ISBJ", std::string(100, 's'))), 0, std::string(63, 's'), "", ""},
        {"single space stays", riff(chunk("ISBJ", " \0"s)), 0, " ", "", ""},
        {"lower-case magic", riff(prd, "riff"), 0, "", "", "Product"},
        {"not RIFF", riff(prd, "RIFX"), 32, "", "", ""},
        {"no LIST", riff(prd, "RIFF", "JUNK"), 32, "", "", ""},
    };
    for (const Case& c : cases) {
        folder.write("riff", c.bytes);
        TagRecord tags = {};
        EXPECT_EQ(readRiffInfo(folder.file("riff").c_str(), tags), c.result) << c.what;
        EXPECT_EQ(std::string(tags.title), c.title) << c.what;
        EXPECT_EQ(std::string(tags.artist), c.artist) << c.what;
        EXPECT_EQ(std::string(tags.album), c.album) << c.what;
    }
}

TEST_F(OwnTagReaders, RiffInfoReadsOnlyTheLast512Bytes) {
    // The INFO list at the start, 600 bytes of samples after it.
    std::string body = "WAVE" + chunk("LIST", "INFO" + chunk("IPRD", "Early\0"s)) + chunk("data", std::string(600, '\x10'));
    // The list ends at offset 38 and the file has 646 bytes, so the last 512 start at 134, well
    // past it.
    folder.write("early", "RIFF" + le32(uint32_t(body.size())) + body);
    TagRecord tags = {};
    EXPECT_EQ(readRiffInfo(folder.file("early").c_str(), tags), 32);
    EXPECT_STREQ(tags.album, "");
}

}  // namespace
