/*
 * Serves uncompressed samples as 16-bit frames by reading the source at an offset worked out from
 * the current frame, so no file position is kept between calls. The factory checks the block size
 * and hands the source over; the constructor turns the stream's description into a sample layout,
 * which each read passes to the converter. Reading and seeking share one frame counter, which
 * never passes the total.
 */
#include "src/pcm_decoder.h"

#include <vector>

#include "formats/wave.h"
#include "pcm/sample_convert.h"

namespace engine {

namespace {

class PcmDecoder final : public Decoder {
public:
    PcmDecoder(SourcePtr source, const formats::PcmStream& stream, uint32_t ctype)
        : source_(std::move(source)), dataOffset_(stream.dataOffset),
          blockAlign_(stream.blockAlign), total_(stream.frames()) {
        layout_.bytesPerSample = stream.bitsPerSample / 8;
        layout_.isFloat = stream.formatTag == formats::kWaveFormatFloat;
        layout_.bigEndian = stream.bigEndian;
        layout_.isUnsigned = stream.unsignedSamples;
        layout_.companding = stream.formatTag == formats::kWaveFormatAlaw    ? Companding::aLaw
                             : stream.formatTag == formats::kWaveFormatMulaw ? Companding::muLaw
                                                                             : Companding::none;
        info_.rate = stream.sampleRate;
        info_.channels = stream.channels;
        info_.ctype = ctype;
        info_.origres = stream.bitsPerSample;
        info_.frames = total_;
    }

    size_t read(int16_t* out, size_t frames) override {
        // Cannot wrap, because seek and this clamp keep position_ at or below total_; at the end
        // it leaves zero frames.
        if (frames > total_ - position_) frames = size_t(total_ - position_);
        // Whole frames only, a bounded buffer at a time.
        size_t maxFrames = kBufferBytes / blockAlign_;
        size_t done = 0;
        while (done < frames) {
            // With 4-byte frames the buffer holds 16384, so a request for 40000 is read as 16384,
            // 16384 and 7232.
            size_t want = frames - done < maxFrames ? frames - done : maxFrames;
            buffer_.resize(want * blockAlign_);
            // The division drops a frame cut off by a short read; position_ does not count it, so
            // a later read starts at its first byte.
            size_t got = source_->read(dataOffset_ + position_ * blockAlign_, buffer_.data(),
                                       buffer_.size()) / blockAlign_;
            if (got == 0) break;
            convertTo16(buffer_.data(), got * info_.channels, layout_, out + done * info_.channels);
            done += got;
            position_ += got;
            if (got < want) break;
        }
        return done;
    }

    bool seek(uint64_t frame) override {
        // Seeking to total_ itself is allowed, and the next read then returns 0.
        if (frame > total_) return false;
        position_ = frame;
        return true;
    }

private:
    static constexpr size_t kBufferBytes = 64 * 1024;
    SourcePtr source_;
    uint64_t dataOffset_;
    uint32_t blockAlign_;
    uint64_t total_;
    uint64_t position_ = 0;
    SampleLayout layout_;
    std::vector<uint8_t> buffer_;
};

}  // namespace

bool isPlainPcm(const formats::PcmStream& stream) {
    using namespace formats;
    return stream.formatTag == kWaveFormatPcm || stream.formatTag == kWaveFormatFloat ||
           stream.formatTag == kWaveFormatAlaw || stream.formatTag == kWaveFormatMulaw;
}

std::unique_ptr<Decoder> makePcmDecoder(SourcePtr& source, const formats::PcmStream& stream,
                                        uint32_t ctype) {
    // read() divides by the block size, so zero is refused here, before the move, and the caller
    // still owns the source.
    if (stream.blockAlign == 0) return nullptr;
    return std::make_unique<PcmDecoder>(std::move(source), stream, ctype);
}

}  // namespace engine
