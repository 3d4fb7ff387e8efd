// Ogg pages: the header of each page (with its CRC checked), the packets of one logical
// stream read page by page from the start, and the last granule position of a stream
// found from the end of the file.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/byte_source.h"

namespace formats {

constexpr uint8_t kOggContinued = 0x01;
constexpr uint8_t kOggFirstPage = 0x02;
constexpr uint8_t kOggLastPage = 0x04;
constexpr uint64_t kOggNoGranule = ~uint64_t(0);

struct OggPage {
    uint8_t flags = 0;
    uint64_t granule = kOggNoGranule;
    uint32_t serial = 0;
    uint32_t sequence = 0;
    uint8_t segmentCount = 0;
    uint8_t lacing[255] = {};
    size_t headerSize = 0;  // 27 + segmentCount
    size_t bodySize = 0;    // sum of the lacing values
    size_t totalSize() const { return headerSize + bodySize; }
};

bool probeOgg(ByteView head);

// The CRC of a whole page, its CRC field counted as zero.
uint32_t oggPageCrc(ByteView page);

// Parses the page that starts at the beginning of bytes. With checkCrc the whole page must
// be in bytes and its CRC must match.
bool parseOggPage(ByteView bytes, OggPage& page, bool checkCrc);

// The packets of the stream that the first page of the file starts, in order. A packet
// longer than the cap is cut to the cap (its remaining bytes are skipped).
class OggPacketReader {
public:
    OggPacketReader(ByteSource& file, size_t packetCap);
    bool next(std::vector<uint8_t>& packet);
    uint32_t serial() const { return serial_; }
    // Granule position of the last page read.
    uint64_t lastGranule() const { return granule_; }

private:
    bool nextPage();

    ByteSource& file_;
    size_t cap_;
    uint64_t position_ = 0;
    bool started_ = false;
    bool ended_ = false;
    uint32_t serial_ = 0;
    uint64_t granule_ = kOggNoGranule;
    unsigned pagesSeen_ = 0;
    OggPage page_;
    std::vector<uint8_t> body_;
    size_t segment_ = 0;  // next lacing entry of page_
    size_t bodyUsed_ = 0;
};

// The granule position of the stream's last page with one, searched from the end, passing
// over pages whose granule is above maxGranule (damage: more than the file can hold).
// kOggNoGranule when none is found.
uint64_t findLastGranule(ByteSource& file, uint32_t serial, uint64_t maxGranule = kOggNoGranule - 1);

}  // namespace formats
