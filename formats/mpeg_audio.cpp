#include "formats/mpeg_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "formats/ape_tag.h"
#include "formats/id3v1.h"
#include "formats/id3v2.h"

namespace formats {
namespace {

// A stretch of the source kept in memory, so that scanning and walking frames reads the
// file in large blocks. A reload starts a little before the byte asked for, so a scan
// that looks ahead at the next frame and comes back finds its bytes still there.
class SourceWindow {
public:
    SourceWindow(ByteSource& source, uint64_t end) : source_(source), end_(end) {}

    bool word(uint64_t offset, uint32_t& out) {
        if (offset > end_ || end_ - offset < 4) return false;
        if (!holds(offset, 4)) load(offset);
        return ByteView(bytes_.data(), bytes_.size()).u32be(size_t(offset - start_), out);
    }

    // The first position in [from, stop) where a frame sync could start (0xFF, then a
    // byte with its top three bits set); false when there is none.
    bool findSync(uint64_t from, uint64_t stop, uint64_t& at) {
        if (end_ < 2) return false;
        stop = std::min(stop, end_ - 1);
        while (from < stop) {
            if (!holds(from, 2)) load(from);
            if (!holds(from, 2)) return false;
            const uint8_t* b = bytes_.data();
            // Candidates whose second byte is in the window too.
            size_t last = size_t(std::min<uint64_t>(stop - start_, bytes_.size() - 1));
            for (size_t i = size_t(from - start_); i < last; ++i) {
                const void* hit = std::memchr(b + i, 0xFF, last - i);
                if (!hit) break;
                i = size_t(static_cast<const uint8_t*>(hit) - b);
                if ((b[i + 1] & 0xE0) == 0xE0) {
                    at = start_ + i;
                    return true;
                }
            }
            from = start_ + last;
        }
        return false;
    }

private:
    static constexpr uint64_t kBlock = 64 * 1024, kBackoff = 8 * 1024;

    bool holds(uint64_t offset, uint64_t length) const {
        return offset >= start_ && offset + length <= start_ + bytes_.size();
    }

    void load(uint64_t offset) {
        start_ = offset - std::min(offset, kBackoff);
        source_.readInto(start_, size_t(std::min(kBlock, end_ - start_)), bytes_);
    }

    ByteSource& source_;
    uint64_t end_;
    uint64_t start_ = 0;
    std::vector<uint8_t> bytes_;
};

bool headerAt(SourceWindow& window, uint64_t offset, MpegFrameHeader& out) {
    uint32_t word;
    return window.word(offset, word) && parseMpegFrameHeader(word, out);
}

// A frame at offset is real when the next two frames follow it with matching headers,
// or when the range ends after it.
bool confirmed(SourceWindow& window, uint64_t offset, const MpegFrameHeader& header,
               uint64_t end) {
    uint64_t next = offset + header.frameLength;
    for (int i = 0; i < 2; ++i) {
        if (next > end) return false;
        if (end - next < 4) return true;
        MpegFrameHeader h;
        if (!headerAt(window, next, h) || !sameMpegStream(h, header)) return false;
        next += h.frameLength;
    }
    return true;
}

// A whole frame of the same stream starts where the frame at offset ends.
bool followedByFrame(SourceWindow& window, uint64_t offset, const MpegFrameHeader& header, uint64_t end) {
    const uint64_t next = offset + header.frameLength;
    MpegFrameHeader h;
    return next < end && end - next >= 4 && headerAt(window, next, h) && sameMpegStream(h, header) &&
           h.frameLength <= end - next;
}

// The first confirmed frame in [from, min(end, from + limit)); with like, only a frame of
// the same stream.
bool scan(SourceWindow& window, uint64_t from, uint64_t end, uint64_t limit,
          const MpegFrameHeader* like, uint64_t& offset, MpegFrameHeader& header) {
    uint64_t stop = end - from > limit ? from + limit : end;
    for (uint64_t pos = from; window.findSync(pos, stop, pos); ++pos) {
        MpegFrameHeader h;
        if (!headerAt(window, pos, h)) continue;
        if (like && !sameMpegStream(h, *like)) continue;
        if (!confirmed(window, pos, h, end)) continue;
        offset = pos;
        header = h;
        return true;
    }
    return false;
}

// True when frames sampled across the stream all have the first frame's bit rate: the
// first few in a row, then a few in a row at evenly spread places.
bool uniformBitrate(SourceWindow& window, uint64_t firstOffset, const MpegFrameHeader& first,
                    uint64_t end) {
    constexpr int kPlaces = 16, kRun = 4;
    constexpr uint64_t kProbeScan = 16 * 1024;
    for (int place = 0; place < kPlaces; ++place) {
        uint64_t pos = firstOffset;
        MpegFrameHeader h = first;
        if (place > 0) {
            uint64_t from = firstOffset + (end - firstOffset) / kPlaces * place;
            if (!scan(window, from, end, kProbeScan, &first, pos, h)) continue;
        }
        for (int i = 0; i < kRun && headerAt(window, pos, h) && sameMpegStream(h, first); ++i) {
            if (h.bitrate != first.bitrate) return false;
            pos += h.frameLength;
        }
    }
    return true;
}

struct FrameCount {
    uint64_t frames = 0;
    uint64_t bytes = 0;
    bool varies = false;
};

// Counts the whole frames from offset to end. Lost sync (junk inside the stream) is
// found again within a short distance, or the count ends there.
FrameCount walkFrames(SourceWindow& window, uint64_t offset, const MpegFrameHeader& first,
                      uint64_t end) {
    constexpr uint64_t kResync = 64 * 1024;
    FrameCount count;
    uint64_t pos = offset;
    while (end - pos >= 4) {
        MpegFrameHeader h;
        if (headerAt(window, pos, h) && sameMpegStream(h, first) && h.frameLength <= end - pos) {
            ++count.frames;
            count.bytes += h.frameLength;
            if (h.bitrate != first.bitrate) count.varies = true;
            pos += h.frameLength;
            continue;
        }
        if (!scan(window, pos + 1, end, kResync, &first, pos, h)) break;
    }
    return count;
}


uint32_t bitsPerSecond(uint64_t bytes, double seconds) {
    return seconds > 0 ? uint32_t(std::lround(double(bytes) * 8 / seconds)) : 0;
}

// Skips the ID3v2 tags at offset (some writers put more than one).
uint64_t skipId3v2Tags(ByteSource& source, uint64_t offset) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 4; ++i) {
        Id3v2Header header;
        if (!parseId3v2Header(source.readInto(offset, 10, bytes), header)) break;
        offset += header.totalSize();
    }
    return offset;
}

// Steps back over the tags that end at end: ID3v1, APE and appended ID3v2 in any order.
uint64_t skipTrailingTags(ByteSource& source, uint64_t end) {
    std::vector<uint8_t> bytes;
    bool id3v1Seen = false;
    for (int i = 0; i < 4; ++i) {
        if (!id3v1Seen && end >= kId3v1Size &&
            source.readInto(end - kId3v1Size, 3, bytes).startsWith(0, "TAG")) {
            end -= kId3v1Size;
            id3v1Seen = true;
            continue;
        }
        ApeTagLocation ape;
        if (findApeTag(source, end, ape)) {
            end = ape.begin;
            continue;
        }
        Id3v2Header footer;
        if (end >= 10 && parseId3v2Footer(source.readInto(end - 10, 10, bytes), footer) &&
            footer.totalSize() <= end) {
            end -= footer.totalSize();
            continue;
        }
        break;
    }
    return end;
}

}  // namespace

bool plausibleFrameCount(uint64_t frames, uint64_t bytes, const MpegFrameHeader& first) {
    // The header frame is among the bytes but not among the frames counted.
    return frames > 0 && frames <= bytes / first.shortestFrameLength() + 1 &&
           frames + 2 >= bytes / first.longestFrameLength();
}

bool mpegVbrCountBelievable(ByteSource& source, uint64_t begin, uint64_t end) {
    end = std::min(end, source.size());
    if (begin >= end) return true;
    SourceWindow window(source, end);
    uint64_t offset = 0;
    MpegFrameHeader first;
    if (!scan(window, begin, end, kMpegFrameScanLimit, nullptr, offset, first)) return true;
    std::vector<uint8_t> bytes;
    MpegVbrHeader vbr;
    if (!readMpegVbrHeader(source.readInto(offset, first.frameLength, bytes), first, vbr) || !vbr.hasFrames)
        return true;
    return plausibleFrameCount(vbr.frames, end - offset, first);
}

MpegAudioRange mpegAudioRange(ByteSource& source) {
    MpegAudioRange range;
    range.begin = std::min(skipId3v2Tags(source, 0), source.size());
    range.end = std::max(skipTrailingTags(source, source.size()), range.begin);
    return range;
}

bool findMpegFrame(ByteSource& source, uint64_t begin, uint64_t end, uint64_t& offset,
                   MpegFrameHeader& header, uint64_t scanLimit) {
    end = std::min(end, source.size());
    if (begin >= end) return false;
    SourceWindow window(source, end);
    return scan(window, begin, end, scanLimit, nullptr, offset, header);
}

MpegSampleCount countMpegSamples(ByteSource& source, uint64_t begin, uint64_t end, uint32_t rate) {
    constexpr uint64_t kResync = 64 * 1024;
    MpegSampleCount count;
    end = std::min(end, source.size());
    if (begin >= end) return count;
    SourceWindow window(source, end);
    uint64_t pos = begin;
    MpegFrameHeader h;
    if (!scan(window, begin, end, kMpegFrameScanLimit, nullptr, pos, h)) return count;
    while (end - pos >= 4) {
        if (headerAt(window, pos, h) && h.frameLength <= end - pos) {
            count.native += h.samplesPerFrame;
            count.atRate += double(h.samplesPerFrame) * rate / h.sampleRate;
            pos += h.frameLength;
            continue;
        }
        // Past a frame that is cut or damaged, a frame counts only with another after it:
        // the bytes of a file's cut last frame hold what reads as a short frame of another
        // rate often enough, and would lengthen the stream by samples nobody decodes.
        const uint64_t stop = std::min(end, pos + 1 + kResync);
        uint64_t from = pos + 1;
        bool found = false;
        while (!found && from < stop && scan(window, from, end, stop - from, nullptr, pos, h)) {
            found = followedByFrame(window, pos, h, end);
            from = pos + 1;
        }
        if (!found) break;
    }
    return count;
}

bool readMpegStream(ByteSource& source, uint64_t begin, uint64_t end, MpegStreamInfo& out) {
    end = std::min(end, source.size());
    if (begin >= end) return false;
    SourceWindow window(source, end);
    MpegStreamInfo info;
    info.audioEnd = end;
    if (!scan(window, begin, end, kMpegFrameScanLimit, nullptr, info.firstOffset, info.first))
        return false;
    const MpegFrameHeader& first = info.first;

    std::vector<uint8_t> bytes;
    ByteView frame = source.readInto(info.firstOffset, first.frameLength, bytes);
    info.hasVbrHeader = readMpegVbrHeader(frame, first, info.vbrHeader);
    const MpegVbrHeader& vbr = info.vbrHeader;
    uint64_t audioBytes = end - info.firstOffset;

    if (info.hasVbrHeader && vbr.hasFrames && plausibleFrameCount(vbr.frames, audioBytes, first)) {
        info.vbr = vbr.kind != MpegVbrKind::Info;
        info.frames = vbr.frames;
        uint64_t samples = info.frames * first.samplesPerFrame;
        // The byte count includes the header frame, the frame count does not.
        if (vbr.hasBytes && vbr.bytes > first.frameLength) audioBytes = vbr.bytes - first.frameLength;
        info.bitrate = bitsPerSecond(audioBytes, double(samples) / first.sampleRate);
        uint64_t trimmed = uint64_t(vbr.encoderDelay) + vbr.encoderPadding;
        if (vbr.hasLame) samples = samples > trimmed ? samples - trimmed : 0;
        info.seconds = double(samples) / first.sampleRate;
    } else if (uniformBitrate(window, info.firstOffset, first, end)) {
        info.bitrate = first.bitrate;
        info.seconds = double(audioBytes) * 8 / first.bitrate;
    } else {
        // A header frame without a count carries no audio: count from the frame after it.
        uint64_t from = info.firstOffset + (info.hasVbrHeader ? first.frameLength : 0);
        FrameCount count = walkFrames(window, from, first, end);
        info.vbr = count.varies;
        info.frames = count.frames;
        uint64_t samples = count.frames * first.samplesPerFrame;
        info.bitrate = bitsPerSecond(count.bytes, double(samples) / first.sampleRate);
        // A header whose count was not believed still says the delay and padding, which
        // decoders trim when its count falls short of the frames (too many, and they
        // trust none of it).
        uint64_t trimmed = uint64_t(vbr.encoderDelay) + vbr.encoderPadding;
        if (info.hasVbrHeader && vbr.hasLame && vbr.hasFrames && vbr.frames <= count.frames)
            samples = samples > trimmed ? samples - trimmed : 0;
        info.seconds = double(samples) / first.sampleRate;
    }
    out = info;
    return true;
}

bool readMpegFile(ByteSource& source, MpegStreamInfo& out) {
    MpegAudioRange range = mpegAudioRange(source);
    return readMpegStream(source, range.begin, range.end, out);
}

}  // namespace formats
