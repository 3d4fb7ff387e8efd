// Compressed WAVE formats (ADPCM, mu-law, A-law, GSM and whatever else the system has a
// codec for) through the audio compression manager, converted to 16-bit PCM.
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstring>
#include <vector>

#include "src/pcm_decoder.h"

namespace engine {

namespace {

// A block holds more than this only in a codec's wrong answer: sizes beyond it would be
// allocated for nothing.
constexpr DWORD kMaxUnitOutput = 16u << 20;

// The system's codecs divide by these fields of the file's header without checking
// them: a 0 there ends the process inside the codec.
bool codecCanDivide(const WAVEFORMATEX& format) {
    switch (format.wFormatTag) {
    case WAVE_FORMAT_ADPCM: {
        // Each block opens with 7 bytes a channel; the first extra word counts its samples.
        WORD samplesPerBlock = 0;
        if (format.cbSize >= 2) std::memcpy(&samplesPerBlock, &format + 1, 2);
        return format.nBlockAlign >= 7u * format.nChannels && samplesPerBlock != 0;
    }
    case WAVE_FORMAT_MPEG:
    case WAVE_FORMAT_MPEGLAYER3:
        // Frames are counted by bytes a second; MPEG audio has at least 8 kbit/s.
        return format.nAvgBytesPerSec >= 1000;
    default:
        return true;
    }
}

class AcmDecoder final : public Decoder {
public:
    ~AcmDecoder() override {
        if (prepared_) acmStreamUnprepareHeader(stream_, &header_, 0);
        if (stream_) acmStreamClose(stream_, 0);
    }

    bool open(SourcePtr& source, const formats::PcmStream& stream, uint32_t ctype) {
        // The fmt chunk is the codec's WAVEFORMATEX; its extra bytes are what the file has.
        std::vector<uint8_t> format = stream.formatChunk;
        if (format.size() < sizeof(WAVEFORMATEX)) format.resize(sizeof(WAVEFORMATEX), 0);
        auto* from = reinterpret_cast<WAVEFORMATEX*>(format.data());
        size_t extra = format.size() - sizeof(WAVEFORMATEX);
        if (from->cbSize > extra) from->cbSize = WORD(extra);
        if (from->nBlockAlign == 0 || !codecCanDivide(*from))
            return false;

        WAVEFORMATEX to = {};
        to.wFormatTag = WAVE_FORMAT_PCM;
        to.wBitsPerSample = 16;
        to.nChannels = from->nChannels;
        to.nSamplesPerSec = from->nSamplesPerSec;
        if (acmFormatSuggest(nullptr, from, &to, sizeof to,
                             ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_WBITSPERSAMPLE) != 0)
            return false;
        if (to.wFormatTag != WAVE_FORMAT_PCM || to.wBitsPerSample != 16 || to.nChannels == 0)
            return false;
        if (acmStreamOpen(&stream_, nullptr, from, &to, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) {
            stream_ = nullptr;
            return false;
        }

        blockAlign_ = from->nBlockAlign;
        DWORD blockOutput = 0;
        if (acmStreamSize(stream_, blockAlign_, &blockOutput, ACM_STREAMSIZEF_SOURCE) != 0 ||
            blockOutput < to.nBlockAlign || blockOutput > kMaxUnitOutput)
            return false;
        framesPerBlock_ = blockOutput / to.nBlockAlign;

        size_t blocksPerUnit = kUnitBytes / blockAlign_ ? kUnitBytes / blockAlign_ : 1;
        input_.resize(blocksPerUnit * blockAlign_);
        DWORD outputBytes = 0;
        if (acmStreamSize(stream_, DWORD(input_.size()), &outputBytes, ACM_STREAMSIZEF_SOURCE) != 0 ||
            outputBytes > kMaxUnitOutput)
            return false;
        output_.resize(outputBytes / 2 + to.nChannels);
        header_.cbStruct = sizeof header_;
        header_.pbSrc = input_.data();
        header_.cbSrcLength = DWORD(input_.size());
        header_.pbDst = reinterpret_cast<LPBYTE>(output_.data());
        header_.cbDstLength = DWORD(output_.size() * 2);
        if (acmStreamPrepareHeader(stream_, &header_, 0) != 0) return false;
        prepared_ = true;

        dataOffset_ = stream.dataOffset;
        dataSize_ = stream.dataSize;
        uint64_t blocks = dataSize_ / blockAlign_;
        info_.rate = to.nSamplesPerSec;
        info_.channels = to.nChannels;
        info_.ctype = ctype;
        info_.origres = stream.bitsPerSample;
        // The fact chunk counts the frames exactly; without it, whole blocks are all there is.
        uint64_t byBlocks = blocks * framesPerBlock_;
        info_.frames = stream.factFrames && stream.factFrames <= byBlocks ? stream.factFrames : byBlocks;
        source_ = std::move(source);
        return true;
    }

    size_t read(int16_t* out, size_t frames) override {
        const uint32_t channels = info_.channels;
        if (frames > info_.frames - position_) frames = size_t(info_.frames - position_);
        size_t done = 0;
        while (done < frames) {
            if (pendingOffset_ == pendingFrames_ && !convertUnit()) break;
            size_t take = pendingFrames_ - pendingOffset_;
            if (take > frames - done) take = frames - done;
            std::memcpy(out + done * channels, output_.data() + pendingOffset_ * channels,
                        take * channels * 2);
            pendingOffset_ += take;
            done += take;
        }
        position_ += done;
        return done;
    }

    bool seek(uint64_t frame) override {
        if (frame > info_.frames) return false;
        nextBlock_ = frame / framesPerBlock_;
        pendingFrames_ = pendingOffset_ = 0;
        restart_ = true;
        position_ = nextBlock_ * framesPerBlock_;
        uint64_t skip = frame - position_;
        return skipFrames(*this, skip);
    }

private:
    static constexpr size_t kUnitBytes = 32 * 1024;

    bool convertUnit() {
        uint64_t offset = uint64_t(nextBlock_) * blockAlign_;
        if (offset >= dataSize_) return false;
        uint64_t left = dataSize_ - offset;
        size_t want = left < input_.size() ? size_t(left) : input_.size();
        size_t got = source_->read(dataOffset_ + offset, input_.data(), want);
        got -= got % blockAlign_;
        if (got == 0) return false;
        header_.cbSrcLength = DWORD(got);
        DWORD flags = ACM_STREAMCONVERTF_BLOCKALIGN | (restart_ ? ACM_STREAMCONVERTF_START : 0);
        if (acmStreamConvert(stream_, &header_, flags) != 0) return false;
        restart_ = false;
        nextBlock_ += got / blockAlign_;
        pendingFrames_ = header_.cbDstLengthUsed / (2 * info_.channels);
        pendingOffset_ = 0;
        return pendingFrames_ > 0;
    }

    SourcePtr source_;
    HACMSTREAM stream_ = nullptr;
    ACMSTREAMHEADER header_ = {};
    bool prepared_ = false;
    bool restart_ = true;
    std::vector<uint8_t> input_;
    std::vector<int16_t> output_;
    uint64_t dataOffset_ = 0;
    uint64_t dataSize_ = 0;
    uint32_t blockAlign_ = 0;
    uint32_t framesPerBlock_ = 0;
    uint64_t nextBlock_ = 0;
    size_t pendingFrames_ = 0;
    size_t pendingOffset_ = 0;
    uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<Decoder> makeAcmDecoder(SourcePtr& source, const formats::PcmStream& stream,
                                        uint32_t ctype) {
    auto decoder = std::make_unique<AcmDecoder>();
    if (!decoder->open(source, stream, ctype)) return nullptr;
    return decoder;
}

}  // namespace engine
