// Extended M3U playlists as the player writes and reads them.
//
// Writing: "#EXTM3U", then per entry an "#EXTINF:" line (seconds, a comma, the file
// name) and its absolute path, every line ending in CR LF.
//
// Reading accepts much less than it writes, and sees the text as a line reader of the
// C library in text mode with a 260-byte buffer does: CR LF arrives as LF, Ctrl-Z ends
// the text, and a line comes in pieces of at most 259 bytes, a piece ending after its
// LF. A piece is text up to its first NUL. An "#EXTINF:" anywhere in a piece makes the
// next piece the entry's path; what follows "#EXTINF:" is never used (lengths come from
// the files themselves). A line longer than a piece therefore loses its entry: its rest
// is taken for the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_source.h"
#include "formats/m3u_encoding.h"

namespace formats {

constexpr size_t m3uPieceLimit = 259;
constexpr size_t m3uPathCapacity = m3uPieceLimit + 1;

// A track of an image (a range cut by a cue sheet). It is written as a comment line of
// our own before the entry's "#EXTINF:" line, "#QPTRACK:" number, start and end in CD
// frames (end empty: to the image's end), the title, a tab and the performer, so that
// other players, which skip the comment, still find the image.
struct M3uTrack {
    bool present = false;
    uint32_t number = 0;
    uint64_t start = 0;
    uint64_t end = UINT64_MAX;
    std::string title;
    std::string performer;
};

class M3uReader {
public:
    explicit M3uReader(ByteSource& source);

    // Reads the first piece: true when it holds "#EXTM3U" (a byte-order mark or
    // anything else may stand before it).
    bool readHeader();
    // The path text of the next entry, up to its first LF. False at the end of the text.
    // track, when given, is the entry's track line, if one stood just before it.
    bool nextEntry(char (&pathText)[m3uPathCapacity], M3uTrack* track = nullptr);

private:
    int rawByte(bool consume);
    int textByte();
    bool readPiece();

    ByteSource& source_;
    uint64_t offset_ = 0;
    std::vector<uint8_t> chunk_;
    size_t position_ = 0;
    bool ended_ = false;
    char piece_[m3uPieceLimit + 1] = {};
};

// The path an entry's text names: the text itself when it holds ":\", otherwise the
// text after folder (the playlist's folder, ending with a backslash). False when the
// path is longer than 259 bytes.
bool m3uEntryPath(const char* folder, const char* text, char (&out)[m3uPathCapacity]);

void appendM3uHeader(std::string& out);
// The entry's two lines; the path is dir and name joined by one backslash. The
// "#EXTINF:" line names the file by title when given (the name a user reads, where the
// path names the file by another), else by name.
void appendM3uEntry(std::string& out, int32_t seconds, const char* dir, const char* name,
                    const char* title = nullptr);
// The entry's two lines naming the file by title and by path, both as given.
void appendM3uEntryLines(std::string& out, int32_t seconds, std::string_view title, std::string_view path);
// The track line for the entry that follows, cut to one piece on a character boundary
// of the list's text.
void appendM3uTrack(std::string& out, const M3uTrack& track, M3uEncoding encoding = M3uEncoding::Cp932);
// A track line's fields; false when the piece is none.
bool parseM3uTrack(const char* piece, M3uTrack& out);

}  // namespace formats
