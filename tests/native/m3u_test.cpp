/*
 * Tests reading and writing M3U lists, including the track lines that mark a part of an image
 * file. Text goes into a memory source, the reader must first accept the header, and then each
 * call for an entry gives the path that follows a marker line and, if asked, its track. The writer
 * tests append to one string and feed it back to the reader, so both sides have to agree on
 * separators, line ends and fields. Many strings are code page 932 bytes whose second byte equals
 * a backslash, which catches code that looks at single bytes.
 */
#include "formats/m3u.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace formats;

namespace {

struct Read {
    bool header;
    std::vector<std::string> paths;
};

// Reads the header first and asks for entries only if it was found, so a list without a header
// gives no paths even if it has markers.
Read readAll(const std::string& text) {
    MemorySource source(ByteView(text.data(), text.size()));
    M3uReader reader(source);
    Read result{reader.readHeader(), {}};
    char path[m3uPathCapacity];
    while (result.header && reader.nextEntry(path)) result.paths.push_back(path);
    return result;
}

using Paths = std::vector<std::string>;

// 表 is 0x95 0x5C and ソ is 0x83 0x5C in code page 932: their second byte is a backslash.
const std::string hyou = "\x95\x5C";
const std::string so = "\x83\x5C";

}  // namespace

TEST(M3uReader, FindsTheHeaderAnywhereInTheFirstLineOnly) {
    struct Case {
        const char* name;
        std::string text;
        bool header;
    };
    // The NUL case passes its length of 10 because a string built from the bare literal would stop
    // at the NUL. In the case beyond the first piece, 259 filler bytes use up the piece that is
    // searched, so the header word starts in the next one.
    const Case cases[] = {
        {"plain", "#EXTM3U\r\n", true},
        {"byte-order mark", "\xEF\xBB\xBF#EXTM3U\r\n", true},
        {"later in the line", "list #EXTM3U here\n", true},
        {"no line end", "#EXTM3U", true},
        {"second line", "\r\n#EXTM3U\r\n", false},
        {"other case", "#extm3u\r\n", false},
        {"after a NUL", std::string("x\0#EXTM3U\n", 10), false},
        {"beyond the first piece", std::string(259, 'x') + "#EXTM3U\n", false},
        {"empty file", "", false},
        {"after Ctrl-Z", "\x1A#EXTM3U\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(readAll(c.text).header, c.header) << c.name;
}

TEST(M3uReader, TakesTheLineAfterEachExtinfAsThePath) {
    struct Case {
        const char* name;
        std::string text;
        Paths paths;
    };
    const std::string head = "#EXTM3U\r\n";
    // A marker makes the next line the path whatever it holds. In the case where that line looks
    // like a marker, it is consumed as the path, b.mp3 is then a plain line, and one entry
    // results. The NUL case gives its length, 25, so that the bytes after the NUL are part of the
    // text.
    const Case cases[] = {
        {"header only", head, {}},
        {"two entries", head + "#EXTINF:185,a.mp3\r\nC:\\m\\a.mp3\r\n#EXTINF:0,b.wav\r\nb.wav\r\n",
         {"C:\\m\\a.mp3", "b.wav"}},
        {"paths without markers", head + "C:\\m\\a.mp3\r\nC:\\m\\b.mp3\r\n", {}},
        {"marker anywhere, numbers ignored", head + "x#EXTINF:nonsense\nsub\\c.ogg\n", {"sub\\c.ogg"}},
        {"bare LF and a lone CR kept", head + "#EXTINF:1,a\na\rb\n", {"a\rb"}},
        {"last path without line end", head + "#EXTINF:1,a\r\nC:\\a.mp3", {"C:\\a.mp3"}},
        {"marker on the last line", head + "#EXTINF:1,a\r\n", {}},
        {"the path line is never a marker", head + "#EXTINF:1,a\r\n#EXTINF:2,b\r\nb.mp3\r\n", {"#EXTINF:2,b"}},
        {"Ctrl-Z ends the text", head + "#EXTINF:1,a\r\na.mp3\r\n\x1A#EXTINF:1,b\r\nb.mp3\r\n", {"a.mp3"}},
        {"a NUL ends the piece's text", head + std::string("#EXTINF:1,a\r\na.mp3\0junk\r\n", 25), {"a.mp3"}},
        {"double-byte names", head + "#EXTINF:1," + so + ".mp3\r\nD:\\" + hyou + "\\" + so + ".mp3\r\n",
         {"D:\\" + hyou + "\\" + so + ".mp3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(readAll(c.text).paths, c.paths) << c.name;
}

TEST(M3uReader, ReadsLinesInPiecesOf259Bytes) {
    const std::string head = "#EXTM3U\r\n";
    // A marker line longer than a piece: its rest becomes the path, the real path line
    // is skipped as a line without a marker.
    const std::string longInfo = "#EXTINF:1," + std::string(m3uPieceLimit - 10, 'n') + "tail";
    // The marker's 10 bytes and the filler use up one piece exactly, so the word tail opens the
    // next piece and is taken for the path. The second entry shows that reading finds its way back
    // at the next marker.
    EXPECT_EQ(readAll(head + longInfo + "\r\nC:\\a.mp3\r\n#EXTINF:2,b\r\nC:\\b.mp3\r\n").paths,
              (Paths{"tail", "C:\\b.mp3"}));
    // A marker line that fits exactly, LF included.
    const std::string fits = "#EXTINF:1," + std::string(m3uPieceLimit - 11, 'n') + "\n";
    // Guards the arithmetic: 10 marker bytes, 248 of filler and the LF make 259. One byte more and
    // the LF would fall into a piece of its own, which would be taken as the path.
    ASSERT_EQ(fits.size(), m3uPieceLimit);
    EXPECT_EQ(readAll(head + fits + "C:\\a.mp3\n").paths, (Paths{"C:\\a.mp3"}));
    // A path line of 259 bytes comes whole; one byte more and its last byte is a piece
    // of its own that is no marker.
    const std::string path259 = "C:\\" + std::string(256, 'p');
    // The drive's 3 bytes and 256 letters make 259; the line end is not part of that count.
    EXPECT_EQ(readAll(head + "#EXTINF:1,a\r\n" + path259 + "\r\n").paths, (Paths{path259}));
    EXPECT_EQ(readAll(head + "#EXTINF:1,a\r\n" + path259 + "q\r\n#EXTINF:1,b\r\nb\r\n").paths,
              (Paths{path259, "b"}));
}

TEST(M3uReader, JoinsCrAndLfAcrossTheReadChunks) {
    // Line ends that straddle the reader's 64 KiB chunks read as single LFs.
    std::string text = "#EXTM3U\r\n";
    Paths expected;
    // Grows until the text holds at least 196,608 bytes, so the reader has to refill across
    // several chunks. The number in each path makes a lost, doubled or merged line show up in the
    // comparison.
    for (int i = 0; text.size() < 3 * 65536; ++i) {
        const std::string path = "C:\\songs\\" + std::to_string(i) + ".mp3";
        text += "#EXTINF:1," + std::to_string(i) + ".mp3\r\n" + path + "\r\n";
        expected.push_back(path);
    }
    EXPECT_EQ(readAll(text).paths, expected);
}

TEST(M3uEntryPath, KeepsDrivePathsAndPutsTheFolderBeforeOthers) {
    struct Case {
        const char* text;
        const char* path;
    };
    // The two texts that stay as they are contain a colon followed by a backslash, in one of them
    // not at the front. C:song.mp3 has no such pair and gets the folder, and so does a path that
    // starts with two backslashes.
    const Case cases[] = {
        {"sub\\song.mp3", "C:\\Lists\\sub\\song.mp3"},
        {"C:\\Music\\song.mp3", "C:\\Music\\song.mp3"},
        {"x C:\\odd.mp3", "x C:\\odd.mp3"},
        {"C:song.mp3", "C:\\Lists\\C:song.mp3"},
        {"\\\\server\\share\\a.mp3", "C:\\Lists\\\\\\server\\share\\a.mp3"},
    };
    for (const Case& c : cases) {
        char out[m3uPathCapacity];
        ASSERT_TRUE(m3uEntryPath("C:\\Lists\\", c.text, out)) << c.text;
        EXPECT_STREQ(out, c.path);
    }
    char out[m3uPathCapacity];
    // The folder is 3 + 200 + 1 = 204 bytes. A name of 55 bytes gives a path of 259, which fits;
    // 56 gives 260, which must fail and leave an empty string rather than a shortened path.
    const std::string folder = "C:\\" + std::string(200, 'f') + "\\";
    EXPECT_TRUE(m3uEntryPath(folder.c_str(), std::string(259 - folder.size(), 'a').c_str(), out));
    EXPECT_FALSE(m3uEntryPath(folder.c_str(), std::string(260 - folder.size(), 'a').c_str(), out));
    EXPECT_STREQ(out, "");
}

TEST(M3uWriter, WritesTheHeaderAndTwoLinesPerEntry) {
    std::string text;
    appendM3uHeader(text);
    EXPECT_EQ(text, "#EXTM3U\r\n");
    appendM3uEntry(text, 0, "C:\\Music", "silence.wav");
    // A folder whose last byte is the second byte of 表 still needs its separator.
    appendM3uEntry(text, 185, ("D:\\" + hyou).c_str(), (so + ".mp3").c_str());
    // This folder already ends in a real separator, so no second one is added. The negative length
    // is written as it stands.
    appendM3uEntry(text, -1, "E:\\", "root.mp3");
    EXPECT_EQ(text,
              "#EXTM3U\r\n"
              "#EXTINF:0,silence.wav\r\nC:\\Music\\silence.wav\r\n"
              "#EXTINF:185," + so + ".mp3\r\nD:\\" + hyou + "\\" + so + ".mp3\r\n" +
              "#EXTINF:-1,root.mp3\r\nE:\\root.mp3\r\n");
    // What is written reads back.
    EXPECT_EQ(readAll(text).paths,
              (Paths{"C:\\Music\\silence.wav", "D:\\" + hyou + "\\" + so + ".mp3", "E:\\root.mp3"}));
}

TEST(M3uTrack, AnImagesTrackReadsBackAsTheSameTrackAndOtherReadersFindTheImage) {
    M3uTrack written;
    written.present = true;
    written.number = 12;
    written.start = 123456;
    written.end = 234567;
    written.title = "\x83\x5C\x83\x8D\tpart";  // ソロ with a tab the line cannot keep
    written.performer = "Band";
    M3uTrack last = written;
    last.number = 13;
    last.start = 234567;
    // The largest value stands for a track without an end of its own, and it must come back as the
    // same value.
    last.end = UINT64_MAX;
    last.performer = "";
    std::string text;
    appendM3uHeader(text);
    appendM3uTrack(text, written);
    // The last argument replaces the file name in the marker line's text; the path line still
    // names the image.
    appendM3uEntry(text, 90, "C:\\music", "album.flac", "12 solo");
    appendM3uTrack(text, last);
    appendM3uEntry(text, 200, "C:\\music", "album.flac", "13 last");
    appendM3uEntry(text, 5, "C:\\music", "plain.wav");
    const std::string lines = "#QPTRACK:12,123456,234567,\x83\x5C\x83\x8D part\tBand\r\n#EXTINF:90,12 solo\r\n";
    // Starts after the 9 bytes of the header line. The title's tab has become a space because a
    // tab separates title and performer.
    EXPECT_EQ(text.substr(9, lines.size()), lines);

    // A reader that knows no tracks sees the image three times.
    EXPECT_EQ(readAll(text).paths, (Paths{"C:\\music\\album.flac", "C:\\music\\album.flac", "C:\\music\\plain.wav"}));

    MemorySource source(ByteView(text.data(), text.size()));
    M3uReader reader(source);
    ASSERT_TRUE(reader.readHeader());
    char path[m3uPathCapacity];
    M3uTrack read;
    ASSERT_TRUE(reader.nextEntry(path, &read));
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.number, 12u);
    EXPECT_EQ(read.start, 123456u);
    EXPECT_EQ(read.end, 234567u);
    EXPECT_EQ(read.title, "\x83\x5C\x83\x8D part");
    EXPECT_EQ(read.performer, "Band");
    ASSERT_TRUE(reader.nextEntry(path, &read));
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.end, UINT64_MAX);
    EXPECT_EQ(read.performer, "");
    // The same track object is passed again on purpose: plain.wav has no track line, so the reader
    // has to clear what the entry before it left there.
    ASSERT_TRUE(reader.nextEntry(path, &read));
    EXPECT_FALSE(read.present);
}

TEST(M3uTrack, LinesThatAreNoTrackLinesAreNone) {
    // Covers missing fields, an end equal to or before the start, a number that is not one, a
    // start of twenty nines that exceeds 64 bits, a track number of 2^32 that exceeds 32, and a
    // prefix in other case or after a space.
    for (const char* piece : {"#QPTRACK:", "#QPTRACK:1,2", "#QPTRACK:1,5,5,t", "#QPTRACK:1,5,4,t",
                              "#QPTRACK:x,1,,t", "#QPTRACK:1,99999999999999999999,,t", "#QPTRACK:4294967296,0,,t",
                              "#qptrack:1,0,,t", " #QPTRACK:1,0,,t"}) {
        SCOPED_TRACE(piece);
        M3uTrack track;
        EXPECT_FALSE(parseM3uTrack(piece, track));
        EXPECT_FALSE(track.present);
    }
    // A track line not right before its entry belongs to none.
    const std::string text = "#EXTM3U\r\n#QPTRACK:1,0,,t\r\n#comment\r\n#EXTINF:1,a\r\nC:\\a.wav\r\n";
    MemorySource source(ByteView(text.data(), text.size()));
    M3uReader reader(source);
    ASSERT_TRUE(reader.readHeader());
    char path[m3uPathCapacity];
    M3uTrack read;
    ASSERT_TRUE(reader.nextEntry(path, &read));
    EXPECT_FALSE(read.present);
}

TEST(M3uTrack, ALongTitleIsCutToOnePieceOnACharacterBoundary) {
    M3uTrack track;
    track.number = 1;
    for (int i = 0; i < 200; ++i) track.title += "\x83\x5C";
    std::string text;
    appendM3uTrack(text, track);
    ASSERT_GE(text.size(), 2u);
    EXPECT_LE(text.size() - 2, m3uPieceLimit - 2);
    // The limit leaves 257 bytes for the line and 14 go before the title. A cut by bytes alone
    // would keep 243 and split a character; whole pairs allow 242 at most.
    EXPECT_EQ((text.size() - 2 - std::string("#QPTRACK:1,0,,").size()) % 2, 0u);
}
