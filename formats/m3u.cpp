/*
 * Reading passes through layers: chunks of the source become single bytes, bytes become text with
 * line ends and the end mark settled, and text becomes bounded pieces that are searched for
 * markers. All reading calls share one position and one piece buffer, so the header check uses up
 * the first piece and belongs before the first entry. Writing keeps no state and only appends to
 * the caller's string.
 */
#include "formats/m3u.h"

#include <cstdio>
#include <cstring>

#include "formats/cp932.h"

namespace formats {

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr int kEnd = -1;
constexpr int kCtrlZ = 0x1A;

}  // namespace

M3uReader::M3uReader(ByteSource& source) : source_(source) {}

// The next byte of the file, or kEnd; with consume false it stays to be read again.
int M3uReader::rawByte(bool consume) {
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
    if (ended_) return kEnd;
    int c = rawByte(true);
    if (c == kEnd || c == kCtrlZ) {
        // Remembered so that bytes after a Ctrl-Z stay unread on later calls too.
        ended_ = true;
        return kEnd;
    }
    // The peek may refill the chunk, so a CR LF split across two chunks still becomes one LF; a
    // lone CR stays.
    if (c == '\r' && rawByte(false) == '\n') c = rawByte(true);
    return c;
}

bool M3uReader::readPiece() {
    size_t length = 0;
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

bool M3uReader::nextEntry(char (&pathText)[m3uPathCapacity]) {
    while (readPiece()) {
        if (!std::strstr(piece_, "#EXTINF:")) continue;
        if (!readPiece()) return false;
        // A piece holds at most 259 bytes, so path and NUL fit.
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
    // snprintf returns the length the whole path needs: 259 fits, 260 would be cut.
    if (n < 0 || size_t(n) >= sizeof out) {
        out[0] = '\0';
        return false;
    }
    return true;
}

void appendM3uHeader(std::string& out) { out += "#EXTM3U\r\n"; }

void appendM3uEntry(std::string& out, int32_t seconds, const char* dir, const char* name, const char* title) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(seconds));
    // Comparing the last byte alone would mistake the 0x5C ending 表 for a separator and leave out
    // the backslash.
    const size_t dirLength = std::strlen(dir);
    // A drive root already ends with its backslash.
    const bool separated = dirLength > 0 && cp932FindLast(dir, dirLength, '\\') == ptrdiff_t(dirLength - 1);
    out += "#EXTINF:";
    out += number;
    out += ',';
    out += title ? title : name;
    out += "\r\n";
    out.append(dir, dirLength);
    if (!separated) out += '\\';
    out += name;
    out += "\r\n";
}

}  // namespace formats
