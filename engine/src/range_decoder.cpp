/*
 * Passes reads and seeks to the inner decoder, offset by start_; at_ holds the position in the
 * range, from which read cuts requests to a known length.
 */
#include "src/range_decoder.h"

namespace engine {

RangeDecoder::RangeDecoder(std::unique_ptr<Decoder> inner, uint64_t start, uint64_t end)
    : inner_(std::move(inner)), start_(start), end_(end) {
    info_ = inner_->info();
    // Inner length 5000, start 1000: an open end gives 4000 frames, end 3000 gives 2000.
    info_.frames = end == kUnknownLength ? (info_.frames == kUnknownLength ? kUnknownLength : info_.frames - start)
                                         : end - start;
}

size_t RangeDecoder::read(int16_t* out, size_t frames) {
    if (info_.frames != kUnknownLength) {
        const uint64_t left = info_.frames - at_;
        if (frames > left) frames = size_t(left);
    }
    if (frames == 0) return 0;
    const size_t got = inner_->read(out, frames);
    at_ += got;
    return got;
}

bool RangeDecoder::seek(uint64_t frame) {
    // Seeking exactly to the end is allowed; the next read then returns 0.
    if (info_.frames != kUnknownLength && frame > info_.frames) return false;
    if (!inner_->seek(start_ + frame)) return false;
    at_ = frame;
    return true;
}

}  // namespace engine
