/*
 * Checks how the encoding of an M3U list is chosen and how a UTF-8 track line is shortened. A
 * helper wraps a byte string in a memory source and asks for the encoding from name and text
 * together; further checks ask from the name alone. The cases join a shared header with names in
 * different encodings into small lists. The last test needs no source: it appends one track line
 * to a string and measures it.
 */
#include "formats/m3u_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/m3u.h"
#include "formats/utf8.h"

using namespace formats;

namespace {

M3uEncoding readingOf(const char* name, const std::string& text) {
    MemorySource source(ByteView(text.data(), text.size()));
    return m3uEncodingForReading(name, source);
}

// Stops inside a path line, right after the drive, so a case completes the list by appending a
// file name.
const std::string kHeader = "#EXTM3U\r\n#EXTINF:0,x\r\nC:\\";
const std::string kBom = "\xEF\xBB\xBF";
// 曲ソ.wav in code page 932 (ソ's second byte is a backslash) and 日本語, é and 한국 in UTF-8.
const std::string kCp932Song = "\x8B\xC8\x83\x5C.wav";
const std::string kUtf8Japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.wav";
const std::string kUtf8Accent = "Caf\xC3\xA9.wav";  // also reads as two half-width kana
const std::string kUtf8Korean = "\xED\x95\x9C\xEA\xB5\xAD.wav";

}  // namespace

TEST(M3uEncoding, TheNameAndThenTheWholeTextDecide) {
    // 100 KiB of filler puts the code page 932 name well past the first 64 KiB, so a verdict taken
    // from the start of the text alone would be UTF-8.
    const std::string far(100 * 1024, 'a');
    struct Case {
        const char* why;
        const char* name;
        std::string text;
        M3uEncoding expected;
    };
    // The piece-crossing case starts with 65,535 ASCII bytes: the first byte of a three-byte
    // character is the last of the first 64 KiB and the other two follow it.
    const Case cases[] = {
        {"m3u8 is UTF-8 whatever it holds", "list.m3u8", kHeader + kCp932Song, M3uEncoding::Utf8},
        {"in any case", "LIST.M3U8", kHeader + "a.wav", M3uEncoding::Utf8},
        {"ASCII alone stays code page 932", "list.m3u", kHeader + "a.wav", M3uEncoding::Cp932},
        {"code page 932 Japanese", "list.m3u", kHeader + kCp932Song, M3uEncoding::Cp932},
        {"UTF-8 Japanese", "list.m3u", kHeader + kUtf8Japanese, M3uEncoding::Utf8},
        {"UTF-8 that also reads as code page 932", "list.m3u", kHeader + kUtf8Accent, M3uEncoding::Utf8},
        {"UTF-8 Korean", "list.M3U", kHeader + kUtf8Korean, M3uEncoding::Utf8},
        {"a byte-order mark", "list.m3u", kBom + kHeader + "a.wav", M3uEncoding::Utf8},
        {"a byte-order mark before code page 932", "list.m3u", kBom + kHeader + kCp932Song, M3uEncoding::Cp932},
        {"one code page 932 name far down", "list.m3u", kHeader + kUtf8Korean + far + kCp932Song, M3uEncoding::Cp932},
        {"a character across the reading's pieces", "list.m3u",
         std::string(64 * 1024 - 1, 'a') + kUtf8Japanese, M3uEncoding::Utf8},
        {"cut at its very end", "list.m3u", kHeader + kUtf8Korean + "\xED\x95", M3uEncoding::Cp932},
        {"an overlong slash", "list.m3u", kHeader + "\xC0\xAF", M3uEncoding::Cp932},
        {"the saved list keeps code page 932", "temp.list", kHeader + kUtf8Korean, M3uEncoding::Cp932},
        {"no extension", "m3u8", kHeader + kUtf8Korean, M3uEncoding::Cp932},
        {"a code page 932 name", "\x8B\xC8\x83\x5C.m3u8", kHeader, M3uEncoding::Utf8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readingOf(c.name, c.text), c.expected) << c.why;
    }
    EXPECT_EQ(m3uEncodingOfName("list.m3u8"), M3uEncoding::Utf8);
    EXPECT_EQ(m3uEncodingOfName("list.m3u"), M3uEncoding::Cp932);
    EXPECT_EQ(m3uEncodingOfName("temp.list"), M3uEncoding::Cp932);
}

TEST(M3uEncoding, AUtf8TrackLineIsCutBetweenCharacters) {
    M3uTrack track;
    track.number = 1;
    // 200 characters of three bytes make 600, far more than one piece holds, so the title has to
    // be cut.
    for (int i = 0; i < 200; ++i) track.title += "\xED\x95\x9C";
    std::string text;
    appendM3uTrack(text, track, M3uEncoding::Utf8);
    ASSERT_GE(text.size(), 2u);
    const std::string line = text.substr(0, text.size() - 2);
    EXPECT_LE(line.size(), m3uPieceLimit - 2);
    // 14 bytes come before the title, and what follows must divide into whole three-byte
    // characters.
    EXPECT_EQ((line.size() - std::string("#QPTRACK:1,0,,").size()) % 3, 0u);
    EXPECT_TRUE(isUtf8WithNonAscii(ByteView(line.data(), line.size())));
}
