// Tag texts into code page 932, whatever the file stored. A character that code page 932
// holds under another code (— as ―, 〜 as ～, − as －) becomes that one, a letter it cannot
// hold becomes its closest plain letters (é → e, ß → ss, Œ → OE), marks on their own are
// dropped, and any other character it cannot hold becomes one "?".
//
// 8-bit texts without a trustworthy character set (ID3v2 texts declared ISO-8859-1,
// ID3v1, RIFF INFO, AIFF NAME and AUTH) are in practice often Shift-JIS. Such a text is
// kept as it is when it reads as code page 932 and nothing in it points to ISO-8859-1;
// otherwise it is converted from ISO-8859-1. What points to ISO-8859-1:
//   - bytes that are no valid code page 932 text ("Caf\xE9": a lead byte at the end);
//   - user-defined characters (lead bytes 0xF0-0xF9), which tags never carry but
//     letters like "\xF6" followed by ASCII turn into ("Bj\xF6rk");
//   - a byte of 0xC0 or more right after an ASCII letter, or a single-byte katakana
//     right before one: accented letters inside words ("Am\xE9lie", "\xC9ric").
// A text with a double-byte character whose lead byte is 0x81-0x9F is code page 932
// whatever else holds: those bytes are control codes in ISO-8859-1, and they lead every
// kana and the common kanji.
#pragma once

#include <string>
#include <string_view>

namespace mp3infp {

std::string cp932FromUtf16le(std::string_view bytes);
// Invalid UTF-8 is taken as an 8-bit text (old writers stored their code page there).
std::string cp932FromUtf8(std::string_view text);
std::string cp932FromEightBit(std::string_view text);

// True when an 8-bit text is kept as code page 932 (the rules above).
bool readsAsCp932(std::string_view text);

}  // namespace mp3infp
