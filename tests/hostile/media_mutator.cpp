/*
 * Damages a media file in one to three random steps and returns the result with a description of
 * what was done. Each step may re-read the structure of the bytes as they then stand, so later
 * damage builds on earlier damage. The free functions turn the bytes into a list of units, each a
 * byte range plus the place and coding of its size field. The Mutator picks among these units to
 * copy, repeat or misstate them, and at the end may recompute the Ogg checksums.
 */
#include "tests/hostile/media_mutator.h"

#include <algorithm>
#include <random>
#include <vector>

#include "formats/byte_view.h"
#include "formats/mpeg_frame.h"
#include "formats/ogg.h"

namespace {

// How the number at a unit's sizeField is written. With lacing there is no single number: the
// field is the first entry of an Ogg page's segment table.
enum class SizeCoding { none, le32, be32, be24, syncsafe32, lacing };

// A piece of the file's structure, and where the size that covers it is written.
struct Unit {
    // Offset and size are clamped to the file, so a unit can be copied whatever its size field
    // claimed. The field itself may lie past the end of a cut file, so writers must check.
    size_t offset;
    size_t size;
    size_t sizeField = 0;
    SizeCoding coding = SizeCoding::none;
};

// Reads n bytes, at most four, which the caller has checked are there. The cast to uint8_t keeps
// bytes of 0x80 and up from being sign-extended.
uint32_t be(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// Chunks of a RIFF or IFF form from its twelfth byte on, and the form itself.
void iffChunks(const std::string& b, bool bigEndian, std::vector<Unit>& units) {
    // The form covers the whole file here, whatever its own size field says.
    units.push_back({0, b.size(), 4, bigEndian ? SizeCoding::be32 : SizeCoding::le32});
    for (size_t at = 12; at + 8 <= b.size();) {
        uint64_t size = bigEndian ? be(b, at + 4, 4) : le32(b, at + 4);
        // Chunks are padded to an even length: a size of 5 takes 8 + 5 + 1 = 14 bytes. The sum is
        // 64 bits wide so that a size near 0xFFFFFFFF does not wrap round to a tiny step.
        uint64_t whole = 8 + size + (size & 1);
        units.push_back({at, size_t(std::min<uint64_t>(whole, b.size() - at)), at + 4,
                         bigEndian ? SizeCoding::be32 : SizeCoding::le32});
        at += size_t(std::min<uint64_t>(whole, b.size()));
    }
}

void id3v2Tag(const std::string& b, std::vector<Unit>& units) {
    if (b.size() < 10 || b.compare(0, 3, "ID3") != 0) return;
    // Seven bits count in each byte: 00 00 02 01 means 2 * 128 + 1 = 257, and with the ten header
    // bytes the tag is 267 long.
    size_t size = 10 + (size_t(b[6] & 0x7F) << 21 | size_t(b[7] & 0x7F) << 14 | size_t(b[8] & 0x7F) << 7 | size_t(b[9] & 0x7F));
    units.push_back({0, std::min(size, b.size()), 6, SizeCoding::syncsafe32});
}

void oggPages(const std::string& b, std::vector<Unit>& units) {
    // The search goes on four bytes after the magic, not after the page, so a page with a wrong
    // size cannot hide the pages behind it.
    for (size_t at = b.find("OggS"); at != std::string::npos; at = b.find("OggS", at + 4)) {
        formats::OggPage page;
        if (!formats::parseOggPage(formats::ByteView(b.data() + at, b.size() - at), page, false)) continue;
        units.push_back({at, std::min(page.totalSize(), b.size() - at), at + 27, SizeCoding::lacing});
    }
}

void flacBlocks(const std::string& b, std::vector<Unit>& units) {
    // The marker need not come first, since a tag may stand before it.
    size_t at = b.find("fLaC");
    if (at == std::string::npos || at > 64 * 1024) return;
    for (at += 4; at + 4 <= b.size();) {
        size_t size = 4 + be(b, at + 1, 3);
        units.push_back({at, std::min(size, b.size() - at), at + 1, SizeCoding::be24});
        // The flag must be read before at moves on. Stopping at the flagged block keeps the audio
        // behind it from being read as more blocks.
        bool last = uint8_t(b[at]) & 0x80;
        at += size;
        if (last) break;
    }
}

void midiTracks(const std::string& b, std::vector<Unit>& units) {
    for (size_t at = b.find("MTrk"); at != std::string::npos && at + 8 <= b.size(); at = b.find("MTrk", at + 4))
        units.push_back({at, std::min<size_t>(8 + be(b, at + 4, 4), b.size() - at), at + 4, SizeCoding::be32});
}

// Frames found by their sync, the next frame checked where the length says it starts.
void mpegFrames(const std::string& b, std::vector<Unit>& units) {
    const auto* data = reinterpret_cast<const uint8_t*>(b.data());
    // The cap counts units already in the list too, and bounds the work on long files.
    for (size_t at = 0; at + 4 <= b.size() && units.size() < 4096;) {
        formats::MpegFrameHeader header;
        if (data[at] == 0xFF && formats::parseMpegFrameHeader(formats::ByteView(data + at, 4), header)) {
            // An MPEG frame has no size field, so its coding stays none and lieAboutSize passes it
            // over.
            units.push_back({at, std::min<size_t>(header.frameLength, b.size() - at)});
            at += header.frameLength;
        } else {
            ++at;
        }
    }
}

std::vector<Unit> unitsOf(const std::string& b) {
    std::vector<Unit> units;
    if (b.compare(0, 4, "RIFF") == 0) iffChunks(b, false, units);
    if (b.compare(0, 4, "FORM") == 0) iffChunks(b, true, units);
    if (b.compare(0, 4, "MThd") == 0) midiTracks(b, units);
    id3v2Tag(b, units);
    oggPages(b, units);
    flacBlocks(b, units);
    // A leading ID3v2 tag already fills the list, so the frames behind it need the second
    // condition to be found.
    if (units.empty() || b.compare(0, 3, "ID3") == 0) mpegFrames(b, units);
    return units;
}

class Mutator {
public:
    Mutator(const std::string& source, uint32_t seed) : bytes_(source), random_(seed) {}

    MutatedMedia run() {
        // A cut can leave nothing, and the steps need at least one byte to work on, so the loop
        // stops there.
        const int steps = 1 + int(below(3));
        for (int i = 0; i < steps && !bytes_.empty(); ++i) step();
        // Most damage inside an Ogg page only makes the page vanish; with its check
        // made right again the damage reaches the decoder.
        if (below(2) && refreshOggChecks()) note("checks refreshed");
        return {bytes_, description_};
    }

private:
    // Zero is let through because a remainder by zero is undefined. The remainder is used directly
    // since the output of mt19937 is fixed by the standard, while that of the library's
    // distributions is not.
    size_t below(size_t n) { return n ? size_t(random_() % n) : 0; }

    // Mostly near the start, where the headers are.
    size_t position() { return below(2) ? below(std::min<size_t>(bytes_.size(), 4096)) : below(bytes_.size()); }

    void note(const std::string& what) { description_ += (description_.empty() ? "" : "; ") + what; }

    // A unit of the structure, or a plain span when the file has none.
    Unit pick() {
        std::vector<Unit> units = unitsOf(bytes_);
        // One time in four even a structured file gets a plain span of up to 4096 bytes, so damage
        // also falls across unit borders.
        if (!units.empty() && below(4) != 0) return units[below(units.size())];
        size_t at = position();
        return {at, std::min(bytes_.size() - at, 1 + below(4096))};
    }

    void step() {
        switch (below(6)) {
        case 0: flipBits(); break;
        case 1: truncate(); break;
        case 2: insertChunk(); break;
        case 3: repeatChunk(); break;
        case 4: lieAboutSize(); break;
        default: overwriteField(); break;
        }
    }

    void flipBits() {
        size_t count = 1 + below(16);
        // The same bit can be hit twice and so be restored; the count in the note is the number of
        // flips, not of changed bits.
        for (size_t i = 0; i < count; ++i) bytes_[position()] ^= char(1u << below(8));
        note("flip " + std::to_string(count) + " bits");
    }

    void truncate() {
        // Two times in three the cut falls anywhere, otherwise it takes 1 to 64 bytes off the end.
        // The result is always shorter and can be empty.
        size_t keep = below(3) ? below(bytes_.size()) : bytes_.size() - 1 - below(std::min<size_t>(bytes_.size(), 64));
        bytes_.resize(keep);
        note("cut at " + std::to_string(keep));
    }

    void insertChunk() {
        Unit unit = pick();
        std::string chunk = bytes_.substr(unit.offset, unit.size);
        Unit where = pick();
        size_t at = below(2) ? where.offset : std::min(bytes_.size(), where.offset + where.size);
        // The chunk was copied out before this, and no enclosing size field is adjusted, so an
        // outer form no longer agrees with its contents.
        bytes_.insert(at, chunk);
        note("insert " + std::to_string(chunk.size()) + " bytes from " + std::to_string(unit.offset) + " at " +
             std::to_string(at));
    }

    void repeatChunk() {
        Unit unit = pick();
        std::string chunk = bytes_.substr(unit.offset, unit.size);
        size_t times = 1 + (below(4) ? below(4) : below(200));
        // Keeps repeats from growing the file by more than 8 MiB: 100 copies of 100,000 bytes
        // would pass that, so only one is added.
        if (chunk.size() * times > (8u << 20)) times = 1;
        for (size_t i = 0; i < times; ++i) bytes_.insert(unit.offset, chunk);
        note("repeat " + std::to_string(chunk.size()) + " bytes at " + std::to_string(unit.offset) + " x" +
             std::to_string(times + 1));
    }

    // Picks values at which size arithmetic tends to break: off by one, doubled, and the edges of
    // signed and unsigned 32 bits. Unsigned wrapping is intended, so a truth of 0 less one gives
    // 0xFFFFFFFF.
    uint32_t lie(uint32_t truth) {
        switch (below(9)) {
        case 0: return 0;
        case 1: return 1;
        case 2: return truth - 1;
        case 3: return truth + 1;
        case 4: return truth * 2;
        case 5: return 0x7FFFFFFF;
        case 6: return 0xFFFFFFFF;
        case 7: return 0x80000000;
        default: return uint32_t(random_());
        }
    }

    void lieAboutSize() {
        std::vector<Unit> units = unitsOf(bytes_);
        units.erase(std::remove_if(units.begin(), units.end(), [](const Unit& u) { return u.coding == SizeCoding::none; }),
                    units.end());
        // Files with no size fields, such as bare MPEG frames, get a plain field overwritten
        // instead.
        if (units.empty()) return overwriteField();
        Unit unit = units[below(units.size())];
        // Writes the low n bytes of v and stops at the end of the file. For 0x123456 and n = 3,
        // big-endian gives 12 34 56 and little-endian 56 34 12.
        auto put = [&](size_t at, int n, uint32_t v, bool bigEndian) {
            for (int i = 0; i < n && at + i < bytes_.size(); ++i)
                bytes_[at + i] = char(v >> (8 * (bigEndian ? n - 1 - i : i)));
        };
        // The base is the unit's whole length, header included, not the number stored in the
        // field: a RIFF chunk with 16 data bytes counts as 24.
        uint32_t value = lie(uint32_t(unit.size));
        switch (unit.coding) {
        case SizeCoding::le32: put(unit.sizeField, 4, value, false); break;
        case SizeCoding::be32: put(unit.sizeField, 4, value, true); break;
        case SizeCoding::be24: put(unit.sizeField, 3, value, true); break;
        case SizeCoding::syncsafe32:
            // Spreads the low 28 bits over four bytes of seven, the reverse of the reading in
            // id3v2Tag: 257 becomes 0x0201.
            put(unit.sizeField, 4, (value & 0x7F) | (value << 1 & 0x7F00) | (value << 2 & 0x7F0000) | (value << 3 & 0x7F000000), true);
            break;
        case SizeCoding::lacing: {
            // The segment count or one lacing value.
            uint8_t segments = uint8_t(bytes_[unit.sizeField - 1]);
            // The count is the byte just before the first lacing value. A page without segments
            // has only that byte to change.
            size_t at = below(3) == 0 || segments == 0 ? unit.sizeField - 1 : unit.sizeField + below(segments);
            put(at, 1, value, false);
            break;
        }
        case SizeCoding::none: break;
        }
        note("size at " + std::to_string(unit.sizeField) + " := " + std::to_string(value));
    }

    // A count or a length of a format without chunks (a module's header).
    void overwriteField() {
        // Nothing is known of the field, so place and width (1, 2 or 4 bytes) are random and 0x100
        // serves as the truth to lie about.
        size_t at = below(std::min<size_t>(bytes_.size(), 2048));
        int width = 1 << below(3);
        uint32_t value = lie(0x100);
        for (int i = 0; i < width && at + i < bytes_.size(); ++i) bytes_[at + i] = char(value >> (8 * i));
        note("field at " + std::to_string(at) + " := " + std::to_string(value));
    }

    bool refreshOggChecks() {
        bool any = false;
        for (const Unit& page : unitsOf(bytes_)) {
            // The checksum sits at bytes 22 to 25 of the page header, so a unit shorter than the
            // 27-byte fixed header is left alone.
            if (page.coding != SizeCoding::lacing || page.offset + page.size > bytes_.size() || page.size < 27) continue;
            // The Ogg checksum is defined over the page with its own field set to zero, so this
            // must come before the sum.
            for (int i = 0; i < 4; ++i) bytes_[page.offset + 22 + i] = 0;
            uint32_t crc = formats::oggPageCrc(formats::ByteView(bytes_.data() + page.offset, page.size));
            for (int i = 0; i < 4; ++i) bytes_[page.offset + 22 + i] = char(crc >> (8 * i));
            any = true;
        }
        return any;
    }

    std::string bytes_;
    std::mt19937 random_;
    std::string description_;
};

}  // namespace

MutatedMedia mutateMedia(const std::string& source, uint32_t seed) { return Mutator(source, seed).run(); }
