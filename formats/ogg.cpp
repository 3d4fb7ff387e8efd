/*
 * Reads Ogg pages in both directions: forwards to join segments into packets, and backwards from
 * the end of the file for a stream's last granule position. Both rest on parseOggPage. The packet
 * reader has the CRC checked on each page it reads, while findLastGranule parses without it first
 * and pays for the CRC only on pages that match. Between calls the reader keeps one page, its body
 * and two cursors, over lacing values and body bytes, which must advance together.
 */
#include "formats/ogg.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace formats {

namespace {

// The largest page possible: 27 fixed header bytes, 255 lacing values and 255 segments of 255
// bytes, 65307 in all.
constexpr size_t kMaxPage = 27 + 255 + 255 * 255;
// Streams that start with other pages (a skeleton, a second stream) are followed this far.
constexpr unsigned kMaxHeaderPages = 4096;
// The last page is searched in this much of the file's end.
constexpr uint64_t kTailWindow = 256 * 1024;
constexpr unsigned kTailWindows = 16;
// Each page that looks whole costs a CRC over up to 64 KB; a tail made of fake page
// headers gets this many checks.
constexpr unsigned kMaxTailCandidates = 512;

// Polynomial 0x04C11DB7, highest bit first and not reflected, so the usual reflected CRC-32
// routines give other values. Built once, on the first call.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = r & 0x80000000u ? r << 1 ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

}  // namespace

uint32_t oggPageCrc(ByteView page) {
    const auto& table = crcTable();
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        uint8_t byte = (i >= 22 && i < 26) ? 0 : page.data()[i];  // the CRC field counts as zero
        crc = crc << 8 ^ table[(crc >> 24 ^ byte) & 0xFF];
    }
    return crc;
}

bool probeOgg(ByteView head) { return head.startsWith(0, "OggS") && head.has(4, 1) && head.data()[4] == 0; }

// On false, page may be partly filled. Without checkCrc only the header must be present, and the
// body may reach past bytes. Lacing values 255, 255, 10 give a 30-byte header, a 520-byte body and
// a total of 550.
bool parseOggPage(ByteView bytes, OggPage& page, bool checkCrc) {
    uint8_t version = 0, count = 0;
    uint32_t granuleLow = 0, granuleHigh = 0, crc = 0;
    if (!bytes.startsWith(0, "OggS") || !bytes.u8(4, version) || version != 0 ||
        !bytes.u8(5, page.flags) || !bytes.u32le(6, granuleLow) || !bytes.u32le(10, granuleHigh) ||
        !bytes.u32le(14, page.serial) || !bytes.u32le(18, page.sequence) ||
        !bytes.u32le(22, crc) || !bytes.u8(26, count) || !bytes.has(27, count))
        return false;
    page.granule = uint64_t(granuleHigh) << 32 | granuleLow;
    page.segmentCount = count;
    std::memcpy(page.lacing, bytes.data() + 27, count);
    page.headerSize = 27 + size_t(count);
    page.bodySize = 0;
    for (unsigned i = 0; i < count; ++i) page.bodySize += page.lacing[i];
    if (!checkCrc) return true;
    return bytes.has(0, page.totalSize()) && oggPageCrc(bytes.sub(0, page.totalSize())) == crc;
}

OggPacketReader::OggPacketReader(ByteSource& file, size_t packetCap) : file_(file), cap_(packetCap) {}

bool OggPacketReader::nextPage() {
    std::vector<uint8_t> bytes;
    while (!ended_ && pagesSeen_ < kMaxHeaderPages) {
        ByteView view = file_.readInto(position_, kMaxPage, bytes);
        OggPage page;
        // There is no search for the next page start: a page that does not parse ends the reading.
        if (!parseOggPage(view, page, true)) return false;
        position_ += page.totalSize();
        ++pagesSeen_;
        if (!started_) {
            if (!(page.flags & kOggFirstPage)) return false;
            started_ = true;
            serial_ = page.serial;
        } else if (page.serial != serial_) {
            // Pages of other streams are passed over, but they count towards kMaxHeaderPages.
            continue;
        }
        page_ = page;
        // next() needs the body after the local buffer is gone, so it is copied.
        body_.assign(view.data() + page.headerSize, view.data() + page.totalSize());
        segment_ = 0;
        bodyUsed_ = 0;
        if (page.granule != kOggNoGranule) granule_ = page.granule;
        if (page.flags & kOggLastPage) ended_ = true;
        return true;
    }
    return false;
}

// A lacing value below 255 ends a packet: 600 bytes are laced 255, 255, 90, and 510 bytes 255,
// 255, 0. On false, packet may hold the start of a packet that was cut off.
bool OggPacketReader::next(std::vector<uint8_t>& packet) {
    packet.clear();
    bool inPacket = false;
    for (;;) {
        if (segment_ >= page_.segmentCount) {
            if (ended_ && started_ && !inPacket) return false;
            bool continuing = inPacket;
            if (!nextPage()) return false;
            // A packet that a page claims to continue, without one open, is skipped.
            if ((page_.flags & kOggContinued) && !continuing) {
                // If the skipped packet fills the page, inPacket stays false and its continuation
                // on the next page is skipped too.
                while (segment_ < page_.segmentCount) {
                    uint8_t lace = page_.lacing[segment_++];
                    bodyUsed_ += lace;
                    if (lace < 255) break;
                }
            }
            continue;
        }
        uint8_t lace = page_.lacing[segment_++];
        inPacket = true;
        size_t room = cap_ > packet.size() ? cap_ - packet.size() : 0;
        size_t take = lace < room ? lace : room;
        packet.insert(packet.end(), body_.begin() + long(bodyUsed_), body_.begin() + long(bodyUsed_ + take));
        // Advances by the whole segment even when the cap cut the copy, or later packets would
        // start at the wrong byte.
        bodyUsed_ += lace;
        if (lace < 255) return true;
    }
}

// Windows go backwards without overlapping in their start positions. In a file of 600000 bytes
// they start at 337856, 75712 and 0.
uint64_t findLastGranule(ByteSource& file, uint32_t serial, uint64_t maxGranule) {
    std::vector<uint8_t> bytes;
    uint64_t end = file.size();
    unsigned candidates = 0;
    for (unsigned window = 0; window < kTailWindows && end > 0; ++window) {
        uint64_t begin = end > kTailWindow ? end - kTailWindow : 0;
        // Read one page's worth past the window so a page starting near its end is whole.
        uint64_t readEnd = end + kMaxPage < file.size() ? end + kMaxPage : file.size();
        ByteView view = file.readInto(begin, size_t(readEnd - begin), bytes);
        size_t windowSize = std::min(size_t(end - begin), view.size());
        for (size_t i = windowSize; i-- > 0;) {
            if (view.data()[i] != 'O') continue;
            OggPage page;
            ByteView at = view.sub(i);
            // The default maxGranule is one below kOggNoGranule, so pages without a granule are
            // dropped here as well.
            if (!parseOggPage(at, page, false) || page.serial != serial || page.granule > maxGranule)
                continue;
            if (++candidates > kMaxTailCandidates) return kOggNoGranule;
            if (parseOggPage(at, page, true)) return page.granule;
        }
        end = begin;
    }
    return kOggNoGranule;
}

}  // namespace formats
