#include "tests/hostile/media_structure.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "formats/byte_view.h"
#include "formats/mpeg_frame.h"
#include "formats/ogg.h"

namespace {

// Enough to reach every kind of unit in the test media, few enough to look at each.
constexpr size_t kMaxUnits = 4096;

uint8_t byteAt(const std::string& b, size_t at) { return uint8_t(b[at]); }

uint64_t be(const std::string& b, size_t at, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | byteAt(b, at + i);
    return v;
}

uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(byteAt(b, at)) | uint32_t(byteAt(b, at + 1)) << 8 | uint32_t(byteAt(b, at + 2)) << 16 |
           uint32_t(byteAt(b, at + 3)) << 24;
}

void putLe(std::string& b, size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = char(v >> (8 * i));
}

// Four bytes of a type or id as text, with what is not printable as '?'.
std::string fourCc(const std::string& b, size_t at) {
    std::string text = b.substr(at, 4);
    for (char& c : text)
        if (c < 0x20 || c > 0x7E) c = '?';
    return text;
}

struct Units {
    const std::string& b;
    std::vector<Unit> list;

    bool full() const { return list.size() >= kMaxUnits; }

    void add(size_t offset, size_t size, std::string kind, size_t header, size_t sizeField = 0,
             SizeCoding coding = SizeCoding::none) {
        if (offset >= b.size() || full()) return;
        size = std::min(size, b.size() - offset);
        list.push_back({offset, size, std::move(kind), std::min(header, size), sizeField, coding});
    }

    // Chunks of a RIFF or IFF form from its twelfth byte on, and the form itself. A
    // chunk's header and, but for the audio's, its first bytes, which hold the format.
    void iffChunks(bool bigEndian) {
        const SizeCoding coding = bigEndian ? SizeCoding::be32 : SizeCoding::le32;
        add(0, b.size(), bigEndian ? "FORM" : "RIFF", 12, 4, coding);
        for (size_t at = 12; at + 8 <= b.size() && !full();) {
            uint64_t size = bigEndian ? be(b, at + 4, 4) : le32(b, at + 4);
            uint64_t whole = 8 + size + (size & 1);
            const std::string id = fourCc(b, at);
            const size_t fields = id == "data" ? 8 : id == "SSND" ? 16 : 48;
            add(at, size_t(std::min<uint64_t>(whole, b.size() - at)), "chunk " + id, fields, at + 4, coding);
            at += size_t(std::min<uint64_t>(whole, b.size()));
        }
    }

    void id3v2Tag() {
        if (b.size() < 10 || b.compare(0, 3, "ID3") != 0) return;
        size_t size = 10 + (size_t(b[6] & 0x7F) << 21 | size_t(b[7] & 0x7F) << 14 | size_t(b[8] & 0x7F) << 7 |
                            size_t(b[9] & 0x7F));
        add(0, size, "ID3v2 tag", 10, 6, SizeCoding::syncsafe32);
    }

    // A page that opens a stream or carries no granule holds codec headers, whose first
    // bytes are fields too.
    void oggPages() {
        for (size_t at = b.find("OggS"); at != std::string::npos && !full(); at = b.find("OggS", at + 4)) {
            formats::OggPage page;
            if (!formats::parseOggPage(formats::ByteView(b.data() + at, b.size() - at), page, false)) continue;
            const bool headers = (page.flags & formats::kOggFirstPage) || page.granule == 0;
            add(at, page.totalSize(), headers ? "Ogg header page" : "Ogg page",
                page.headerSize + (headers ? std::min<size_t>(page.bodySize, 48) : 0), at + 27, SizeCoding::lacing);
        }
    }

    // A FLAC frame header: sync, block size and rate codes, channels and bits, the coded
    // frame or sample number, the optional size and rate, and a CRC-8 that must match.
    size_t flacFrameHeader(size_t at) const {
        if (at + 6 > b.size() || byteAt(b, at) != 0xFF || (byteAt(b, at + 1) & 0xFE) != 0xF8) return 0;
        const uint8_t sizeCode = byteAt(b, at + 2) >> 4, rateCode = byteAt(b, at + 2) & 0x0F;
        if (sizeCode == 0 || rateCode == 15) return 0;
        size_t length = 4;
        const uint8_t lead = byteAt(b, at + 4);
        int extra = 0;
        while (extra < 7 && (lead << extra & 0x80)) ++extra;
        if (extra == 1 || extra == 7) return 0;
        length += extra == 0 ? 1 : size_t(extra);
        length += sizeCode == 6 ? 1 : sizeCode == 7 ? 2 : 0;
        length += rateCode == 12 ? 1 : rateCode == 13 || rateCode == 14 ? 2 : 0;
        if (at + length + 1 > b.size()) return 0;
        uint8_t crc = 0;
        for (size_t i = 0; i < length; ++i) {
            crc ^= byteAt(b, at + i);
            for (int k = 0; k < 8; ++k) crc = uint8_t(crc & 0x80 ? crc << 1 ^ 0x07 : crc << 1);
        }
        return crc == byteAt(b, at + length) ? length + 1 : 0;
    }

    void flac() {
        size_t at = b.find("fLaC");
        if (at == std::string::npos || at > 64 * 1024) return;
        for (at += 4; at + 4 <= b.size() && !full();) {
            size_t size = 4 + size_t(be(b, at + 1, 3));
            bool last = byteAt(b, at) & 0x80;
            add(at, size, "FLAC block " + std::to_string(byteAt(b, at) & 0x7F), 40, at + 1, SizeCoding::be24);
            at += size;
            if (last) break;
        }
        // Frames run from one header whose check holds to the next.
        size_t frame = std::string::npos;
        for (; at + 6 <= b.size() && !full(); ++at) {
            size_t header = flacFrameHeader(at);
            if (!header) continue;
            if (frame != std::string::npos) add(frame, at - frame, "FLAC frame", flacFrameHeader(frame));
            frame = at;
            at += header - 1;
        }
        if (frame != std::string::npos) add(frame, b.size() - frame, "FLAC frame", flacFrameHeader(frame));
    }

    void midi() {
        add(0, 14, "MIDI header", 14);
        for (size_t at = b.find("MTrk"); at != std::string::npos && at + 8 <= b.size() && !full();
             at = b.find("MTrk", at + 4))
            add(at, size_t(8 + be(b, at + 4, 4)), "MIDI track", 16, at + 4, SizeCoding::be32);
    }

    // Frames found by their sync, the next frame checked where the length says it starts.
    // The first frame's side information and VBR header are its fields too.
    void mpegFrames() {
        const auto* data = reinterpret_cast<const uint8_t*>(b.data());
        bool first = true;
        for (size_t at = 0; at + 4 <= b.size() && !full();) {
            formats::MpegFrameHeader header;
            if (data[at] == 0xFF && formats::parseMpegFrameHeader(formats::ByteView(data + at, 4), header)) {
                add(at, header.frameLength, "MPEG frame", first ? 56 : 4);
                first = false;
                at += header.frameLength;
            } else {
                ++at;
            }
        }
    }

    // Blocks, each a 32-byte header and sub-blocks of an id, a size in words (one byte,
    // or three with the large flag) and data whose first bytes (decorrelation terms,
    // weights, entropy values, flags) are fields too.
    void wavpack() {
        for (size_t at = 0; at + 32 <= b.size() && b.compare(at, 4, "wvpk") == 0 && !full();) {
            const uint64_t size = 8 + uint64_t(le32(b, at + 4));
            add(at, size_t(std::min<uint64_t>(size, b.size() - at)), "WavPack block", 32, at + 4, SizeCoding::le32);
            const size_t end = size_t(std::min<uint64_t>(at + size, b.size()));
            for (size_t sub = at + 32; sub + 2 <= end && !full();) {
                const uint8_t id = byteAt(b, sub);
                const bool large = id & 0x80;
                if (large && sub + 4 > end) break;
                size_t words = byteAt(b, sub + 1) + (large ? size_t(byteAt(b, sub + 2)) << 8 | size_t(byteAt(b, sub + 3)) << 16 : 0);
                const size_t head = large ? 4 : 2;
                char kind[32];
                std::snprintf(kind, sizeof kind, "WavPack sub-block 0x%02X", id & 0x3F);
                add(sub, head + 2 * words, kind, head + 4);
                sub += head + 2 * words;
            }
            if (size < 32) break;
            at += size_t(std::min<uint64_t>(size, b.size()));
        }
    }

    // Boxes and the boxes inside those that hold others. A leaf's first bytes (versions,
    // counts, the first entries of a table, a codec's configuration) are its fields.
    void mp4Boxes(size_t from, size_t to, const std::string& parent, int depth) {
        static const char* const kContainers[] = {"moov", "trak", "mdia", "minf", "stbl", "edts", "udta",
                                                  "dinf", "ilst", "moof", "traf", "mvex", "wave"};
        for (size_t at = from; at + 8 <= to && !full();) {
            uint64_t size = be(b, at, 4);
            size_t head = 8;
            if (size == 1 && at + 16 <= to) {
                size = be(b, at + 8, 8);
                head = 16;
            } else if (size == 0) {
                size = to - at;
            }
            if (size < head) break;
            const std::string type = fourCc(b, at + 4);
            const size_t end = size_t(std::min<uint64_t>(at + size, to));
            // How far into the box its children start; 0 for a leaf.
            size_t children = 0;
            for (const char* container : kContainers)
                if (type == container) children = head;
            if (type == "meta") children = at + head + 4 <= end && be(b, at + head, 4) == 0 ? head + 4 : head;
            if (type == "stsd") children = head + 8;
            if (parent == "stsd") children = head + 28;  // an audio sample entry
            if (parent == "ilst") children = head;       // a tag, holding its data boxes
            add(at, end - at, "MP4 " + type, children ? children : type == "mdat" ? head : head + 32,
                head == 8 ? at : 0, head == 8 ? SizeCoding::be32 : SizeCoding::none);
            if (children && depth < 8) mp4Boxes(at + children, end, type, depth + 1);
            at = end;
        }
    }
};

}  // namespace

std::vector<Unit> unitsOf(const std::string& b) {
    Units units{b, {}};
    if (b.compare(0, 4, "RIFF") == 0) units.iffChunks(false);
    if (b.compare(0, 4, "FORM") == 0) units.iffChunks(true);
    if (b.compare(0, 4, "MThd") == 0) units.midi();
    if (b.compare(0, 4, "wvpk") == 0) units.wavpack();
    if (b.size() >= 8 && b.compare(4, 4, "ftyp") == 0) units.mp4Boxes(0, b.size(), "", 0);
    units.id3v2Tag();
    units.oggPages();
    units.flac();
    if (units.list.empty() || b.compare(0, 3, "ID3") == 0) units.mpegFrames();
    // A module's header, or the first bytes of whatever else this is.
    if (units.list.empty()) units.add(0, b.size(), "head", 128);
    return std::move(units.list);
}

namespace {

bool refreshOggPages(std::string& b) {
    bool any = false;
    for (size_t at = b.find("OggS"); at != std::string::npos; at = b.find("OggS", at + 4)) {
        formats::OggPage page;
        if (!formats::parseOggPage(formats::ByteView(b.data() + at, b.size() - at), page, false) ||
            page.totalSize() > b.size() - at)
            continue;
        putLe(b, at + 22, 0, 4);
        putLe(b, at + 22, formats::oggPageCrc(formats::ByteView(b.data() + at, page.totalSize())), 4);
        any = true;
    }
    return any;
}

// The checksum sub-block sums the block's 16-bit words before it: three times the sum so
// far plus the next word, from all bits set; two bytes keep the halves folded together.
bool refreshWavpackBlocks(std::string& b) {
    bool any = false;
    for (size_t at = 0; at + 32 <= b.size() && b.compare(at, 4, "wvpk") == 0;) {
        const uint64_t size = 8 + uint64_t(le32(b, at + 4));
        if (size < 32 || size > b.size() - at) break;
        for (size_t sub = at + 32; sub + 2 <= at + size;) {
            const uint8_t id = byteAt(b, sub);
            const bool large = id & 0x80;
            const size_t head = large ? 4 : 2;
            if (sub + head > at + size) break;
            const size_t bytes =
                2 * (byteAt(b, sub + 1) + (large ? size_t(byteAt(b, sub + 2)) << 8 | size_t(byteAt(b, sub + 3)) << 16 : 0));
            if (sub + head + bytes > at + size) break;
            if ((id & 0x3F) == 0x2F && !(id & 0x40) && (bytes == 2 || bytes == 4)) {
                uint32_t sum = ~uint32_t(0);
                for (size_t word = at; word + 1 < sub; word += 2)
                    sum = sum * 3 + (byteAt(b, word) | uint32_t(byteAt(b, word + 1)) << 8);
                if (bytes == 2) sum ^= sum >> 16;
                putLe(b, sub + head, sum, int(bytes));
                any = true;
            }
            sub += head + bytes;
        }
        at += size_t(size);
    }
    return any;
}

}  // namespace

bool refreshChecks(std::string& bytes) {
    const bool pages = refreshOggPages(bytes);
    const bool blocks = refreshWavpackBlocks(bytes);
    return pages || blocks;
}
