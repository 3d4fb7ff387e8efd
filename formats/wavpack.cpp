#include "formats/wavpack.h"

#include <algorithm>
#include <vector>

#include "formats/id3v2.h"
#include "formats/sample_limits.h"

namespace formats {

namespace {

constexpr size_t kHeaderSize = 32;
constexpr uint16_t kOldestVersion = 0x402, kNewestVersion = 0x410;
// The format's blocks are at most this large; past it a header is noise.
constexpr uint32_t kMaxBlockSize = 1u << 24;
// Streams may open with metadata-only blocks; audio comes within a few.
constexpr unsigned kMaxLeadingBlocks = 16;

constexpr uint32_t kMono = 0x4, kHybrid = 0x8, kFloat = 0x80, kDsd = 0x80000000u;
constexpr uint32_t kRateShift = 23, kRateMask = 0xFu << kRateShift;
constexpr uint32_t kRates[] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                               32000, 44100, 48000, 64000, 88200, 96000, 192000};

// The last block is searched for in this much of the file's end.
constexpr uint64_t kTailWindow = 256 * 1024;
constexpr unsigned kTailWindows = 16;
// What every block of one stream shares: the rate, float, DSD and the sample size.
constexpr uint32_t kStreamFlags = 0x3 | kFloat | kRateMask | kDsd;

constexpr uint8_t kIdMask = 0x3F, kIdOddSize = 0x40, kIdLarge = 0x80;
constexpr uint8_t kChannelInfo = 0x0D, kDsdBlock = 0x0E, kSampleRate = 0x27;
// A DSD stream's rate is the table's (or the metadata's) times two to the power its DSD
// block opens with: the rate of its bytes, and of the PCM it decimates to.
constexpr uint8_t kMaxDsdShift = 8;

uint64_t streamStart(ByteSource& file) {
    uint8_t head[10];
    Id3v2Header id3;
    if (file.read(0, head, 10) == 10 && parseId3v2Header(ByteView(head, 10), id3)) return id3.totalSize();
    return 0;
}

// What the block's metadata sub-blocks say of the rate and the channels.
void readMetadata(ByteView block, WavpackInfo& info) {
    size_t at = kHeaderSize;
    while (at + 2 <= block.size()) {
        uint8_t id = block.data()[at];
        size_t words = block.data()[at + 1];
        size_t header = 2;
        if (id & kIdLarge) {
            if (!block.has(at, 4)) return;
            words |= size_t(block.data()[at + 2]) << 8 | size_t(block.data()[at + 3]) << 16;
            header = 4;
        }
        size_t length = words * 2 - ((id & kIdOddSize) && words ? 1 : 0);
        ByteView data = block.sub(at + header, length);
        if (data.size() < length) return;
        if ((id & kIdMask) == kChannelInfo && !data.empty()) {
            // Up to 255 channels in the first byte; larger counts in a longer layout.
            uint8_t low = data.data()[0], high = 0;
            info.channels = data.size() >= 6 && data.u8(2, high) ? (low | uint32_t(high & 0xF) << 8) + 1 : low;
        } else if ((id & kIdMask) == kDsdBlock && !data.empty() && data.data()[0] <= kMaxDsdShift) {
            info.dsdShift = data.data()[0];
        } else if ((id & kIdMask) == kSampleRate && data.size() >= 3) {
            uint32_t rate = data.data()[0] | uint32_t(data.data()[1]) << 8 | uint32_t(data.data()[2]) << 16;
            if (data.size() >= 4) rate |= uint32_t(data.data()[3]) << 24;
            info.sampleRate = rate;
        }
        at += header + words * 2;
    }
}

}  // namespace

bool parseWavpackBlockHeader(ByteView bytes, WavpackBlockHeader& out) {
    uint32_t size = 0, total = 0, index = 0;
    uint8_t indexHigh = 0, totalHigh = 0;
    WavpackBlockHeader h;
    if (!bytes.startsWith(0, "wvpk") || !bytes.u32le(4, size) || !bytes.u16le(8, h.version) ||
        !bytes.u8(10, indexHigh) || !bytes.u8(11, totalHigh) || !bytes.u32le(12, total) ||
        !bytes.u32le(16, index) || !bytes.u32le(20, h.blockSamples) || !bytes.u32le(24, h.flags))
        return false;
    // The size field leaves out the first 8 bytes, so 24 is the least that covers a header. This
    // also makes readWavpack advance by at least 32 bytes per skipped block.
    if (h.version < kOldestVersion || h.version > kNewestVersion || size < kHeaderSize - 8 ||
        size > kMaxBlockSize)
        return false;
    h.blockSize = size + 8;
    // Both counts have eight more bits in front; an all-ones count is unknown.
    if (total != 0xFFFFFFFFu) h.totalSamples = (uint64_t(totalHigh) << 32 | total) - totalHigh;
    // The index joins its high byte as plain bits. The total subtracts that byte because a low
    // word of all ones is reserved, so each high step is worth 2^32 - 1: high 1 with low 0 is
    // 4294967295 samples.
    h.blockIndex = uint64_t(indexHigh) << 32 | index;
    out = h;
    return true;
}

double WavpackInfo::seconds() const {
    if (first.totalSamples == kWavpackUnknownLength || sampleRate == 0) return 0;
    return double(first.totalSamples) / sampleRate;
}

uint64_t wavpackPlaySamples(ByteSource& file, const WavpackInfo& info) {
    std::vector<uint8_t> bytes;
    uint64_t end = file.size();
    for (unsigned window = 0; window < kTailWindows && end > info.streamOffset; ++window) {
        uint64_t begin = end - info.streamOffset > kTailWindow ? end - kTailWindow : info.streamOffset;
        // A header that starts in this window may end in the next one.
        uint64_t readEnd = std::min(file.size(), end + kHeaderSize);
        ByteView view = file.readInto(begin, size_t(readEnd - begin), bytes);
        for (size_t i = std::min<size_t>(size_t(end - begin), view.size()); i-- > 0;) {
            WavpackBlockHeader h;
            if (view.data()[i] != 'w' || !parseWavpackBlockHeader(view.sub(i), h) || h.blockSamples == 0 ||
                begin + i + h.blockSize > file.size() || (h.flags & kStreamFlags) != (info.first.flags & kStreamFlags))
                continue;
            return h.blockIndex + h.blockSamples;
        }
        end = begin;
    }
    return info.first.totalSamples;
}

bool probeWavpack(ByteView head) { return head.startsWith(0, "wvpk") || head.startsWith(0, "ID3"); }

bool readWavpack(ByteSource& file, WavpackInfo& out) {
    WavpackInfo info;
    info.streamOffset = streamStart(file);
    uint64_t at = info.streamOffset;
    std::vector<uint8_t> buffer;
    for (unsigned i = 0; i < kMaxLeadingBlocks; ++i) {
        WavpackBlockHeader header;
        ByteView head = file.readInto(at, kHeaderSize, buffer);
        if (!parseWavpackBlockHeader(head, header)) return false;
        if (header.blockSamples == 0) {
            at += header.blockSize;
            continue;
        }
        info.first = header;
        uint32_t rateIndex = (header.flags & kRateMask) >> kRateShift;
        if (rateIndex < sizeof kRates / sizeof kRates[0]) info.sampleRate = kRates[rateIndex];
        info.channels = header.flags & kMono ? 1 : 2;
        info.bytesPerSample = (header.flags & 3) + 1;
        info.isFloat = header.flags & kFloat;
        info.hybrid = header.flags & kHybrid;
        readMetadata(file.readInto(at, header.blockSize, buffer), info);
        if (header.flags & kDsd) {
            info.dsd = true;
            uint64_t rate = uint64_t(info.sampleRate) << info.dsdShift;
            info.sampleRate = rate <= kMaxSampleRate ? uint32_t(rate) : 0;
            info.bytesPerSample = 3;  // decimated to 24 bits
        }
        if (!playableSampleFormat(info.sampleRate, info.channels)) return false;
        out = info;
        return true;
    }
    return false;
}

}  // namespace formats
