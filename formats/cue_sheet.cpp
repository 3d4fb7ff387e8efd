/*
 * Builds a CueSheet, its files and its tracks with times in cue frames, from the text of a cue
 * sheet or from the binary cue sheet block of a FLAC file. For text, readCueSheet settles the
 * encoding, cuts the bytes into lines and hands them in order to SheetBuilder, which takes them
 * apart with Line. The builder holds one track pending and adds it to the sheet when the next
 * TRACK line or finish() closes it. readFlacCueSheet fills the same structure straight from the
 * block's fixed offsets. Both clear the sheet first and return false when no usable track was
 * found.
 */
#include "formats/cue_sheet.h"

#include "formats/utf8.h"

namespace formats {

namespace {

constexpr size_t kMaxValueBytes = 1024;  // a title longer than this is cut

// NUL counts as a space, so zero padding is trimmed like blanks.
bool isSpace(uint8_t c) { return c == ' ' || c == '\t' || c == 0; }

uint8_t lowerAscii(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

// The keyword must be given in lower case, as only the word's letters are folded.
bool sameWord(const std::string& word, const char* keyword) {
    size_t i = 0;
    for (; keyword[i]; ++i)
        if (i >= word.size() || lowerAscii(uint8_t(word[i])) != uint8_t(keyword[i])) return false;
    return i == word.size();
}

// Expects a value up to 0x10FFFF that is no surrogate; utf16ToUtf8 sees to both. U+30BD takes the
// three-byte branch and becomes E3 82 BD.
void appendUtf8(std::string& out, uint32_t value) {
    if (value < 0x80) {
        out += char(value);
    } else if (value < 0x800) {
        out += char(0xC0 | value >> 6);
        out += char(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += char(0xE0 | value >> 12);
        out += char(0x80 | (value >> 6 & 0x3F));
        out += char(0x80 | (value & 0x3F));
    } else {
        out += char(0xF0 | value >> 18);
        out += char(0x80 | (value >> 12 & 0x3F));
        out += char(0x80 | (value >> 6 & 0x3F));
        out += char(0x80 | (value & 0x3F));
    }
}

// UTF-16 text after its byte-order mark, as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(ByteView text, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) {
        uint16_t u = 0;
        if (bigEndian) text.u16be(i, u); else text.u16le(i, u);
        return u;
    };
    // An odd byte at the end is left out, so unit() has both its bytes.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < text.size()) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The pair D83C DFB5 gives 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5. The extra
                // step of i passes over the low half; a high half without a partner is replaced
                // alone and the next unit is read afresh.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
    return out;
}

// One line's words: a keyword, then values bare or in double quotes. Neither a space nor
// a quote can be the second byte of a code page 932 character, so bytes are scanned as
// they come.
class Line {
public:
    Line(const uint8_t* text, size_t size) : text_(text), size_(size) {}

    // Gives an empty string at the end of the line, which matches no keyword and is no number or
    // time.
    std::string word() {
        skipSpace();
        size_t start = at_;
        while (at_ < size_ && !isSpace(text_[at_])) ++at_;
        return std::string(reinterpret_cast<const char*>(text_ + start), at_ - start);
    }

    // A quoted value, or the rest of the line without its trailing spaces.
    std::string value() {
        skipSpace();
        if (at_ < size_ && text_[at_] == '"') return quoted();
        size_t end = size_;
        while (end > at_ && isSpace(text_[end - 1])) --end;
        std::string rest = piece(at_, end);
        at_ = size_;
        return rest;
    }

    // FILE's name: quoted, or the bare words before the last one (the file's type).
    std::string fileName() {
        skipSpace();
        if (at_ < size_ && text_[at_] == '"') return quoted();
        size_t end = size_;
        while (end > at_ && isSpace(text_[end - 1])) --end;
        size_t typeStart = end;
        while (typeStart > at_ && !isSpace(text_[typeStart - 1])) --typeStart;
        size_t nameEnd = typeStart;
        while (nameEnd > at_ && isSpace(text_[nameEnd - 1])) --nameEnd;
        // "my song.wav WAVE" gives "my song.wav". With a single word nothing stands before the
        // supposed type, so that word is taken as the name.
        std::string name = nameEnd > at_ ? piece(at_, nameEnd) : piece(at_, end);
        at_ = size_;
        return name;
    }

private:
    void skipSpace() {
        while (at_ < size_ && isSpace(text_[at_])) ++at_;
    }
    // Called with at_ on the opening quote. Without a closing quote the value runs to the end of
    // the line; otherwise at_ ends up behind the closing one, ready for the next word.
    std::string quoted() {
        size_t start = ++at_;
        while (at_ < size_ && text_[at_] != '"') ++at_;
        std::string inside = piece(start, at_);
        if (at_ < size_) ++at_;
        return inside;
    }
    std::string piece(size_t start, size_t end) const {
        if (end - start > kMaxValueBytes) end = start + kMaxValueBytes;
        return std::string(reinterpret_cast<const char*>(text_ + start), end - start);
    }

    // Not owned: the bytes must outlive the Line.
    const uint8_t* text_;
    size_t size_;
    size_t at_ = 0;
};

// "mm:ss:ff" as frames; false for anything else.
bool parseTime(const std::string& text, uint64_t& frames) {
    uint64_t part[3] = {};
    size_t which = 0, digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            // Six digits a part keep the sums far from overflowing.
            if (++digits > 6) return false;
            part[which] = part[which] * 10 + uint64_t(c - '0');
        } else if (c == ':' && digits > 0 && which < 2) {
            ++which;
            digits = 0;
        } else {
            return false;
        }
    }
    // Seconds and frames must be in range, but minutes may pass 59, since there is no field for
    // hours.
    if (which != 2 || digits == 0 || part[1] >= 60 || part[2] >= cueFramesPerSecond) return false;
    // At 75 frames a second, 03:25:40 is (3 * 60 + 25) * 75 + 40 = 15415.
    frames = (part[0] * 60 + part[1]) * cueFramesPerSecond + part[2];
    return true;
}

// Takes one to six decimal digits and no sign. On failure number may already have been changed, so
// use it only after true.
bool parseNumber(const std::string& text, uint32_t& number) {
    if (text.empty() || text.size() > 6) return false;
    number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + uint32_t(c - '0');
    }
    return true;
}

// The track being read, which reaches the sheet only if it is audio and an INDEX 01 gave it a
// start.
struct PendingTrack {
    CueTrack track;
    bool audio = false;
    bool hasStart = false;
};

// Takes the lines in file order, then one call of finish(). TITLE and PERFORMER lines belong to
// the pending track while there is one, and to the whole sheet otherwise.
class SheetBuilder {
public:
    explicit SheetBuilder(CueSheet& sheet) : sheet_(sheet) {}

    void line(const uint8_t* text, size_t size) {
        Line line(text, size);
        std::string keyword = line.word();
        if (sameWord(keyword, "file")) {
            // With fileOpen_ cleared, TRACK lines after a FILE over the limit are ignored instead
            // of being counted to the file before it.
            if (sheet_.files.size() >= cueMaxFiles) { fileOpen_ = false; return; }
            sheet_.files.push_back(line.fileName());
            fileOpen_ = true;
        } else if (sameWord(keyword, "track")) {
            // Closes the previous track before the new line is checked, so an INDEX behind a
            // rejected TRACK line cannot change that track.
            finishTrack();
            uint32_t number;
            if (!fileOpen_ || !parseNumber(line.word(), number)) return;
            pending_ = PendingTrack();
            pending_.track.number = number;
            // fileOpen_ means that at least one file is listed, so this cannot wrap below 0.
            pending_.track.file = sheet_.files.size() - 1;
            pending_.audio = sameWord(line.word(), "audio");
            inTrack_ = true;
        } else if (sameWord(keyword, "index")) {
            uint32_t number;
            uint64_t frames;
            // The start is taken from INDEX 01; the pregap's INDEX 00 and later index points are
            // passed over.
            if (!inTrack_ || !parseNumber(line.word(), number) || number != 1) return;
            if (!parseTime(line.word(), frames)) return;
            // An INDEX 01 after a FILE line belongs to that file, even when the TRACK
            // line stood before it.
            pending_.track.file = sheet_.files.size() - 1;
            pending_.track.start = frames;
            pending_.hasStart = true;
        } else if (sameWord(keyword, "title")) {
            (inTrack_ ? pending_.track.title : sheet_.title) = line.value();
        } else if (sameWord(keyword, "performer")) {
            (inTrack_ ? pending_.track.performer : sheet_.performer) = line.value();
        } else if (sameWord(keyword, "rem")) {
            remark(line);
        }
    }

    void finish() {
        // The last track has no TRACK line after it to close it, and it must be in the list before
        // the ends are set.
        finishTrack();
        // A track runs to the next one in its file, or to the file's end.
        for (size_t i = 0; i + 1 < sheet_.tracks.size(); ++i)
            if (sheet_.tracks[i + 1].file == sheet_.tracks[i].file) sheet_.tracks[i].end = sheet_.tracks[i + 1].start;
    }

private:
    // Album values go to the sheet even from inside a track; track values count only while a track
    // is pending. Other remarks are ignored.
    void remark(Line& line) {
        std::string what = line.word();
        if (sameWord(what, "genre")) sheet_.genre = line.value();
        else if (sameWord(what, "date")) sheet_.date = line.value();
        else if (sameWord(what, "replaygain_album_gain")) sheet_.replayGain = line.value();
        else if (sameWord(what, "replaygain_album_peak")) sheet_.replayPeak = line.value();
        else if (inTrack_ && sameWord(what, "replaygain_track_gain")) pending_.track.replayGain = line.value();
        else if (inTrack_ && sameWord(what, "replaygain_track_peak")) pending_.track.replayPeak = line.value();
    }

    void finishTrack() {
        if (!inTrack_) return;
        // Cleared first, so a pending track is judged once, whether it is kept or dropped.
        inTrack_ = false;
        if (!pending_.audio || !pending_.hasStart || sheet_.tracks.size() >= cueMaxTracks) return;
        if (!sheet_.tracks.empty()) {
            // Comparing with the last kept track makes starts rise strictly between neighbours of
            // one file, so the ends set in finish() lie after their starts.
            const CueTrack& last = sheet_.tracks.back();
            // Out of order within one file: no range can be made of it.
            if (last.file == pending_.track.file && pending_.track.start <= last.start) return;
        }
        sheet_.tracks.push_back(pending_.track);
    }

    CueSheet& sheet_;
    // Meaningful only while inTrack_ is true.
    PendingTrack pending_;
    bool inTrack_ = false;
    bool fileOpen_ = false;
};

}  // namespace

bool readCueSheet(ByteView text, CueSheet& out) {
    out = CueSheet();
    if (text.size() > cueSheetMaxBytes) return false;
    // Declared out here because text becomes a view of it and is read until the end of the
    // function.
    std::string converted;
    if (text.startsWith(0, "\xEF\xBB\xBF")) {
        text = text.sub(3);
        out.encoding = CueTextEncoding::Utf8;
    } else if (text.startsWith(0, "\xFF\xFE") || text.startsWith(0, "\xFE\xFF")) {
        converted = utf16ToUtf8(text.sub(2), text.data()[0] == 0xFE);
        text = ByteView(converted.data(), converted.size());
        out.encoding = CueTextEncoding::Utf8;
    } else {
        // Without a byte-order mark the bytes stay as they are; this just records how the strings
        // are to be read.
        out.encoding = isUtf8WithNonAscii(text) ? CueTextEncoding::Utf8 : CueTextEncoding::Cp932;
    }

    SheetBuilder builder(out);
    const uint8_t* bytes = text.data();
    size_t start = 0;
    // Runs one step past the last byte so that a final line without a line break is still handed
    // over. CR, LF and CR LF all work, because the empty piece between CR and LF is skipped.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && bytes[i] != '\n' && bytes[i] != '\r') continue;
        if (i > start) builder.line(bytes + start, i - start);
        start = i + 1;
    }
    builder.finish();
    return !out.tracks.empty();
}

bool readFlacCueSheet(ByteView block, uint32_t sampleRate, CueSheet& out) {
    out = CueSheet();
    out.encoding = CueTextEncoding::Utf8;
    // In front of the tracks lie the catalogue number (128), the lead-in length (8), flags and
    // reserved bytes (259) and the track count (1), so the records begin at 396 and the count is
    // at 395.
    constexpr size_t kTracksAt = 128 + 8 + 259 + 1, kTrackSize = 36, kIndexSize = 12;
    constexpr uint8_t kLeadOutCd = 170, kLeadOutOther = 255;
    uint8_t trackCount = 0;
    if (sampleRate == 0 || !block.u8(kTracksAt - 1, trackCount)) return false;
    out.files.emplace_back();
    size_t at = kTracksAt;
    for (unsigned t = 0; t < trackCount; ++t) {
        uint64_t offset = 0;
        uint8_t number = 0, flags = 0, indexCount = 0;
        // A block that ends inside a record ends the loop, and the tracks found so far are kept.
        if (!block.u64be(at, offset) || !block.u8(at + 8, number) || !block.u8(at + 21, flags) ||
            !block.u8(at + 35, indexCount))
            break;
        const size_t indexes = at + kTrackSize;
        // Moved on before any of the checks below, so that a skipped track still leads to the next
        // record.
        at = indexes + size_t(indexCount) * kIndexSize;
        // The lead-out is no track to play, so the last track gets no end from it.
        if (number == kLeadOutCd || number == kLeadOutOther || number == 0) continue;
        const bool audio = (flags & 0x80) == 0;
        // The largest value stands for "no index point 1 found".
        uint64_t first = UINT64_MAX;
        for (unsigned i = 0; i < indexCount; ++i) {
            uint64_t relative = 0;
            uint8_t point = 0;
            if (!block.u64be(indexes + i * kIndexSize, relative) || !block.u8(indexes + i * kIndexSize + 8, point)) break;
            if (point == 1) {
                first = relative;
                break;
            }
        }
        // The last test keeps offset + first from wrapping round.
        if (!audio || first == UINT64_MAX || offset > UINT64_MAX - first) continue;
        const uint64_t sample = offset + first;
        // Whole seconds first: a hostile offset must not overflow the frames.
        const uint64_t frames = sample / sampleRate * cueFramesPerSecond + sample % sampleRate * cueFramesPerSecond / sampleRate;
        // Starts must rise strictly. A track dropped here does not end the one before it, which
        // then runs on to the next track kept.
        if (!out.tracks.empty() && frames <= out.tracks.back().start) continue;
        if (out.tracks.size() >= cueMaxTracks) break;
        if (!out.tracks.empty()) out.tracks.back().end = frames;
        CueTrack track;
        track.number = number;
        track.start = frames;
        out.tracks.push_back(track);
    }
    return !out.tracks.empty();
}

}  // namespace formats
