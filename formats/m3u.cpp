/*
 * Reads and writes extended M3U text. M3uReader works in layers: rawByte refills a chunk from the
 * source, textByte applies the text-mode rules, readPiece collects a bounded line, and nextEntry
 * looks for the "#EXTINF:" piece and takes the next one as the path. The reader only moves
 * forward, so readHeader has to come before the first nextEntry. The append functions add finished
 * lines to a string, and appendM3uTrack has to come directly before its entry's lines, because
 * nextEntry forgets a track line once another piece follows.
 */
#include "formats/m3u.h"

#include <cstdio>
#include <cstring>

#include "formats/cp932.h"
#include "formats/utf8.h"

namespace formats {

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr int kEnd = -1;
constexpr int kCtrlZ = 0x1A;
constexpr char kTrackTag[] = "#QPTRACK:";

// Digits up to the first other byte; false without any, or past 64 bits.
bool readNumber(const char*& at, uint64_t& out) {
    out = 0;
    const char* start = at;
    while (*at >= '0' && *at <= '9') {
        const unsigned digit = unsigned(*at - '0');
        // Tests before multiplying, so out cannot wrap: after 1844674407370955161 a digit 5 still
        // fits and gives UINT64_MAX, while a 6 is refused.
        if (out > (UINT64_MAX - digit) / 10) return false;
        out = out * 10 + digit;
        ++at;
    }
    return at != start;
}

void appendExtinf(std::string& out, int32_t seconds, std::string_view title) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(seconds));
    out += "#EXTINF:";
    out += number;
    out += ',';
    out += title;
    out += "\r\n";
}

}  // namespace

M3uReader::M3uReader(ByteSource& source) : source_(source) {}

// The next byte of the file, or kEnd; with consume false it stays to be read again.
int M3uReader::rawByte(bool consume) {
    // Both are 0 at the start, so the first call loads a chunk. offset_ grows by the bytes
    // received, so a short read skips nothing.
    if (position_ == chunk_.size()) {
        source_.readInto(offset_, kChunk, chunk_);
        offset_ += chunk_.size();
        position_ = 0;
        if (chunk_.empty()) return kEnd;
    }
    const int c = chunk_[position_];
    if (consume) ++position_;
    return c;
}

int M3uReader::textByte() {
    // Makes the end final: without it, reading would go on with the bytes after a Ctrl-Z.
    if (ended_) return kEnd;
    int c = rawByte(true);
    if (c == kEnd || c == kCtrlZ) {
        ended_ = true;
        return kEnd;
    }
    // The peek may load the next chunk, so a CR LF split between two chunks still becomes one LF.
    // A CR without LF is passed on as it is.
    if (c == '\r' && rawByte(false) == '\n') c = rawByte(true);
    return c;
}

bool M3uReader::readPiece() {
    size_t length = 0;
    // A line of 300 bytes comes as a piece of 259 and one of 41 plus its LF. piece_ has one byte
    // more for the NUL.
    while (length < m3uPieceLimit) {
        const int c = textByte();
        if (c == kEnd) break;
        piece_[length++] = char(c);
        if (c == '\n') break;
    }
    piece_[length] = '\0';
    return length > 0;
}

bool M3uReader::readHeader() { return readPiece() && std::strstr(piece_, "#EXTM3U"); }

bool M3uReader::nextEntry(char (&pathText)[m3uPathCapacity], M3uTrack* track) {
    M3uTrack pending;
    while (readPiece()) {
        if (!std::strstr(piece_, "#EXTINF:")) {
            // A track line counts only right before its entry.
            pending = {};
            if (track) parseM3uTrack(piece_, pending);
            continue;
        }
        // Assigned even when no track line was found, so the previous entry's track does not stay
        // in the caller's object.
        if (track) *track = pending;
        if (!readPiece()) return false;
        // Stops at the LF or the NUL, so at most 259 bytes are copied and the terminator fits.
        const size_t length = std::strcspn(piece_, "\n");
        std::memcpy(pathText, piece_, length);
        pathText[length] = '\0';
        return true;
    }
    return false;
}

bool m3uEntryPath(const char* folder, const char* text, char (&out)[m3uPathCapacity]) {
    // ':' is never the second byte of a character, so the pair is always a drive's.
    const char* prefix = std::strstr(text, ":\\") ? "" : folder;
    const int n = std::snprintf(out, sizeof out, "%s%s", prefix, text);
    // snprintf returns the full length it needed, so 260 or more means the path was cut; out is
    // emptied rather than left naming some other file.
    if (n < 0 || size_t(n) >= sizeof out) {
        out[0] = '\0';
        return false;
    }
    return true;
}

void appendM3uHeader(std::string& out) { out += "#EXTM3U\r\n"; }

void appendM3uEntry(std::string& out, int32_t seconds, const char* dir, const char* name, const char* title) {
    appendExtinf(out, seconds, title ? title : name);
    // The last byte alone would not tell whether dir ends in a backslash, since in code page 932
    // 0x5C can also be the second byte of a character.
    const size_t dirLength = std::strlen(dir);
    out.append(dir, dirLength);
    // A drive root already ends with its backslash.
    if (dirLength == 0 || cp932FindLast(dir, dirLength, '\\') != ptrdiff_t(dirLength - 1)) out += '\\';
    out += name;
    out += "\r\n";
}

void appendM3uEntryLines(std::string& out, int32_t seconds, std::string_view title, std::string_view path) {
    appendExtinf(out, seconds, title);
    out += path;
    out += "\r\n";
}

void appendM3uTrack(std::string& out, const M3uTrack& track, M3uEncoding encoding) {
    // The longest head is 62 characters: the tag's 9, up to 10, 20 and 20 digits, and 3 commas.
    char head[80];
    if (track.end == UINT64_MAX) {
        std::snprintf(head, sizeof head, "%s%u,%llu,,", kTrackTag, unsigned(track.number),
                      static_cast<unsigned long long>(track.start));
    } else {
        std::snprintf(head, sizeof head, "%s%u,%llu,%llu,", kTrackTag, unsigned(track.number),
                      static_cast<unsigned long long>(track.start), static_cast<unsigned long long>(track.end));
    }
    // Tabs and line ends would end the fields; no character has them as a second byte.
    auto field = [](std::string text) {
        for (char& c : text)
            if (c == '\t' || c == '\r' || c == '\n' || c == '\0') c = ' ';
        return text;
    };
    const std::string line = head + field(track.title) + '\t' + field(track.performer);
    // The line and its LF inside one piece.
    constexpr size_t kRoom = m3uPieceLimit - 2;
    // The head is far shorter than kRoom, so a cut only shortens the title and performer; if the
    // tab goes too, the line reads back with no performer.
    const size_t length = encoding == M3uEncoding::Utf8 ? utf8CutLength(line.data(), line.size(), kRoom)
                                                        : cp932CutLength(line.data(), line.size(), kRoom);
    out.append(line, 0, length);
    out += "\r\n";
}

bool parseM3uTrack(const char* piece, M3uTrack& out) {
    if (std::strncmp(piece, kTrackTag, sizeof kTrackTag - 1) != 0) return false;
    const char* at = piece + sizeof kTrackTag - 1;
    uint64_t number = 0, start = 0, end = UINT64_MAX;
    // The checks run left to right and stop at the first failure, so at never moves past the
    // terminating NUL.
    if (!readNumber(at, number) || number > UINT32_MAX || *at++ != ',') return false;
    if (!readNumber(at, start) || *at++ != ',') return false;
    // In "3,1000,," the end is empty and stays UINT64_MAX; "3,1000,1000," is refused because the
    // range would be empty.
    if (*at != ',' && (!readNumber(at, end) || end <= start)) return false;
    if (*at++ != ',') return false;
    const size_t textLength = std::strcspn(at, "\r\n");
    const char* tab = static_cast<const char*>(std::memchr(at, '\t', textLength));
    const size_t titleLength = tab ? size_t(tab - at) : textLength;
    // out is first touched here, after the numbers have passed, so a refused piece leaves it
    // unchanged.
    out.present = true;
    out.number = uint32_t(number);
    out.start = start;
    out.end = end;
    out.title.assign(at, titleLength);
    out.performer = tab ? std::string(tab + 1, at + textLength) : std::string();
    return true;
}

}  // namespace formats
