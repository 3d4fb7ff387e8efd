/*
 * Chooses a playlist's encoding from its name and, for reading an ".m3u" list, from its content.
 * kindOf sorts the name by extension; m3uEncodingOfName needs nothing more, while
 * m3uEncodingForReading passes an ".m3u" text to isUtf8WithNonAscii, which scans it from offset 0.
 * An ".m3u" name therefore gives code page 932 for writing but may give UTF-8 for reading.
 */
#include "formats/m3u_encoding.h"

#include <cstring>
#include <vector>

#include "formats/cp932.h"
#include "formats/utf8.h"

namespace formats {

namespace {

enum class ListKind { Other, M3u, M3u8 };

bool equalsAsciiIgnoringCase(const char* text, const char* lower) {
    for (; *text && *lower; ++text, ++lower) {
        const char c = *text >= 'A' && *text <= 'Z' ? char(*text + 32) : *text;
        if (c != *lower) return false;
    }
    // Equal only when both ended together, so "m3u" does not match "m3u8".
    return *text == *lower;
}

ListKind kindOf(const char* name) {
    if (!name) return ListKind::Other;
    const ptrdiff_t dot = cp932FindLast(name, std::strlen(name), '.');
    if (dot < 0) return ListKind::Other;
    const char* extension = name + dot + 1;
    if (equalsAsciiIgnoringCase(extension, "m3u8")) return ListKind::M3u8;
    if (equalsAsciiIgnoringCase(extension, "m3u")) return ListKind::M3u;
    return ListKind::Other;
}

// The whole text, a piece at a time: a sequence cut by a piece's end is carried over.
bool isUtf8WithNonAscii(ByteSource& text) {
    constexpr size_t kPiece = 64 * 1024;
    std::vector<uint8_t> piece, carried;
    bool nonAscii = false;
    for (uint64_t offset = 0;;) {
        text.readInto(offset, kPiece, piece);
        offset += piece.size();
        // Taken before the carried bytes are put in front: an empty read means no more bytes can
        // complete them.
        const bool last = piece.empty();
        piece.insert(piece.begin(), carried.begin(), carried.end());
        carried.clear();
        size_t i = 0;
        while (i < piece.size()) {
            const size_t length = utf8SequenceLength(piece.data(), piece.size(), i);
            if (length == 0) {
                // A UTF-8 sequence has at most 4 bytes, so a failure with 4 or more left is
                // invalid rather than cut. With fewer left, say 2 bytes of a 3-byte character,
                // they wait for the next piece.
                if (last || piece.size() - i >= 4) return false;
                carried.assign(piece.begin() + ptrdiff_t(i), piece.end());
                break;
            }
            nonAscii |= length > 1;
            i += length;
        }
        if (last) return nonAscii;
    }
}

}  // namespace

M3uEncoding m3uEncodingOfName(const char* name) {
    return kindOf(name) == ListKind::M3u8 ? M3uEncoding::Utf8 : M3uEncoding::Cp932;
}

M3uEncoding m3uEncodingForReading(const char* name, ByteSource& text) {
    switch (kindOf(name)) {
        case ListKind::M3u8: return M3uEncoding::Utf8;
        case ListKind::M3u: return isUtf8WithNonAscii(text) ? M3uEncoding::Utf8 : M3uEncoding::Cp932;
        case ListKind::Other: break;
    }
    return M3uEncoding::Cp932;
}

}  // namespace formats
