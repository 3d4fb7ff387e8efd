#include "formats/flac_length.h"

#include <vector>

namespace formats {

namespace {

// Sync (2), block size, rate, channels and sample size (2), a one-byte frame number,
// the header's check (1), and the frame's check (2).
constexpr uint64_t kMinFrameHeader = 8;
constexpr uint32_t kLargestBlock = 65535;
// The last frames are searched in this much of the file's end: a frame of the largest
// block of 8 channels of 32 bits, uncompressed, is about 2 MB.
constexpr uint64_t kTailWindow = 4u << 20;
constexpr size_t kMaxCandidates = 256;
constexpr uint32_t kRates[] = {0, 88200, 176400, 192000, 8000, 16000, 22050, 24000, 32000, 44100, 48000, 96000};
constexpr uint8_t kSampleSizes[] = {0, 8, 12, 0, 16, 20, 24, 32};

uint8_t crc8(const uint8_t* bytes, size_t length) {
    uint8_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = uint8_t(crc & 0x80 ? crc << 1 ^ 0x07 : crc << 1);
    }
    return crc;
}

struct FrameHeader {
    uint64_t at = 0;
    bool variable = false;  // numbered by sample rather than by frame
    uint64_t number = 0;
    uint32_t blockSize = 0;
};

// The UTF-8-like coded number of a frame header: up to 36 bits in up to 7 bytes.
bool codedNumber(ByteView bytes, size_t& at, uint64_t& out) {
    uint8_t first = 0;
    if (!bytes.u8(at++, first)) return false;
    unsigned extra = 0;
    while (extra < 7 && (first << extra & 0x80)) ++extra;
    if (extra == 1 || extra == 7) return false;  // a continuation byte, or 0xFE/0xFF
    if (extra == 0) {
        out = first;
        return true;
    }
    uint64_t value = first & (0x7Fu >> extra);
    for (unsigned i = 1; i < extra; ++i) {
        uint8_t next = 0;
        if (!bytes.u8(at++, next) || (next & 0xC0) != 0x80) return false;
        value = value << 6 | (next & 0x3F);
    }
    out = value;
    return true;
}

// A frame header at the start of bytes that fits the stream information.
bool parseFrameHeader(ByteView bytes, const FlacStreamInfo& si, FrameHeader& out) {
    uint8_t b[4];
    for (size_t i = 0; i < 4; ++i)
        if (!bytes.u8(i, b[i])) return false;
    if (b[0] != 0xFF || (b[1] & 0xFE) != 0xF8 || (b[3] & 1)) return false;
    FrameHeader h;
    h.variable = b[1] & 1;
    unsigned sizeCode = b[2] >> 4, rateCode = b[2] & 0xF, channelCode = b[3] >> 4, bitsCode = b[3] >> 1 & 7;
    if (sizeCode == 0 || rateCode == 15 || channelCode > 10 || bitsCode == 3) return false;
    unsigned channels = channelCode < 8 ? channelCode + 1 : 2;
    if (channels != si.channels || (kSampleSizes[bitsCode] && kSampleSizes[bitsCode] != si.bitsPerSample))
        return false;
    if (rateCode > 0 && rateCode < 12 && kRates[rateCode] != si.sampleRate) return false;
    size_t at = 4;
    if (!codedNumber(bytes, at, h.number)) return false;
    if (sizeCode == 1) h.blockSize = 192;
    else if (sizeCode <= 5) h.blockSize = 576u << (sizeCode - 2);
    else if (sizeCode >= 8) h.blockSize = 256u << (sizeCode - 8);
    else {
        uint8_t high = 0, low = 0;
        if (!bytes.u8(at++, high)) return false;
        if (sizeCode == 7 && !bytes.u8(at++, low)) return false;
        h.blockSize = (sizeCode == 7 ? uint32_t(high) << 8 | low : high) + 1u;
    }
    at += rateCode == 12 ? 1 : rateCode >= 13 ? 2 : 0;
    uint8_t check = 0;
    if (!bytes.u8(at, check) || crc8(bytes.data(), at) != check) return false;
    out = h;
    return true;
}

// Where the frame's samples start, given the block size of the stream's frames.
uint64_t firstSample(const FrameHeader& h, uint32_t nominal) { return h.variable ? h.number : h.number * nominal; }

}  // namespace

uint64_t flacSamplesHeld(const FlacStreamInfo& si, uint64_t frameBytes) {
    uint32_t block = si.maxBlockSize >= 16 ? si.maxBlockSize : kLargestBlock;
    // A constant subframe: its header byte and one sample.
    uint64_t frame = kMinFrameHeader + (uint64_t(si.channels) * (8 + si.bitsPerSample) + 7) / 8;
    return (frameBytes / frame + 1) * block;
}

uint64_t measureFlacSamples(ByteSource& file, const FlacInfo& info) {
    uint64_t end = file.size();
    if (end <= info.audioOffset) return 0;
    uint64_t begin = end - info.audioOffset > kTailWindow ? end - kTailWindow : info.audioOffset;
    std::vector<uint8_t> buffer;
    ByteView tail = file.readInto(begin, size_t(end - begin), buffer);
    std::vector<FrameHeader> found;  // latest first
    for (size_t i = tail.size(); i-- > 0 && found.size() < kMaxCandidates;) {
        FrameHeader h;
        if (tail.data()[i] != 0xFF || !parseFrameHeader(tail.sub(i), info.streamInfo, h)) continue;
        h.at = begin + i;
        found.push_back(h);
    }
    const FlacStreamInfo& si = info.streamInfo;
    for (size_t later = 0; later < found.size(); ++later) {
        const FrameHeader& last = found[later];
        // A fixed-size stream numbers its frames; all but the last have the nominal size.
        for (size_t earlier = later + 1; earlier < found.size(); ++earlier) {
            const FrameHeader& before = found[earlier];
            if (before.variable != last.variable) continue;
            uint32_t nominal = last.variable ? 0 : si.minBlockSize == si.maxBlockSize && si.maxBlockSize >= 16
                                                       ? si.maxBlockSize
                                                       : before.blockSize;
            if (firstSample(before, nominal) + before.blockSize == firstSample(last, nominal) &&
                (last.variable || before.number + 1 == last.number))
                return firstSample(last, nominal) + last.blockSize;
        }
        // A stream of one frame has nothing before it.
        if (last.at == info.audioOffset && last.number == 0) return last.blockSize;
    }
    return 0;
}

uint64_t flacPlaySamples(ByteSource& file, const FlacInfo& info) {
    uint64_t declared = info.streamInfo.totalSamples;
    uint64_t frameBytes = file.size() - info.audioOffset;
    if (declared && declared <= flacSamplesHeld(info.streamInfo, frameBytes)) return declared;
    uint64_t measured = measureFlacSamples(file, info);
    return measured <= flacSamplesHeld(info.streamInfo, frameBytes) ? measured : 0;
}

}  // namespace formats
