// The MP4 plug-in: AAC, Apple Lossless, FLAC and Opus in MP4 files (.m4a, .m4b; not .mp4,
// which would list video files in the explorer), read by our own MP4 reader and decoded by
// libavcodec. Gapless: only the part of the track that the edit list (or the iTunes
// gapless note) says is heard is delivered, so the encoder's delay and padding never
// reach the output; seeking is exact to the sample, decoding from a packet or two
// before the target so that AAC's overlapping frames are whole.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bass.h"
#include "common/plugin_source.h"
#include "formats/mp4.h"
#include "mp4/av_decoder.h"

namespace {

constexpr DWORD kAacCtype = 0x10B00;
constexpr DWORD kAlacCtype = 0x10E00;
constexpr DWORD kFlacCtype = 0x10B10;
constexpr DWORD kOpusCtype = 0x10B11;
constexpr uint32_t kMaxChannels = 8;
// AAC frames overlap their neighbours by half; SBR's filters reach a little further.
constexpr size_t kAacPreroll = 2;
// Opus converges within 80 ms of a seek: four packets of the usual 20 ms.
constexpr size_t kOpusPreroll = 4;
// Packets decoded at open before the decoder must have named its output format.
constexpr size_t kFormatProbePackets = 16;
// Where the frames a packet holds are written in the "alac" box the decoder takes (after
// its size, type, version and flags), and how many its encoder writes unless told.
constexpr size_t kAlacFrameLengthAt = 12;
constexpr uint32_t kAlacDefaultFrames = 4096;

// The rows after the first name the other codecs' codes, so that their streams show their
// own names.
const BASS_PLUGINFORM kFormats[] = {{kAacCtype, "AAC", "*.m4a;*.m4b"},
                                    {kAlacCtype, "Apple Lossless", "*.m4a"},
                                    {kFlacCtype, "FLAC (MP4)", "*.m4a"},
                                    {kOpusCtype, "Opus (MP4)", "*.m4a"}};
const BASS_PLUGININFO kInfo = {0x02030000, 4, kFormats};

struct CodecTraits {
    DWORD ctype;
    size_t preroll;
    bool lossless;
};

CodecTraits traitsOf(formats::Mp4Codec codec) {
    switch (codec) {
    case formats::Mp4Codec::alac:
        return {kAlacCtype, 0, true};
    case formats::Mp4Codec::flac:
        return {kFlacCtype, 0, true};
    case formats::Mp4Codec::opus:
        return {kOpusCtype, kOpusPreroll, false};
    default:
        return {kAacCtype, kAacPreroll, false};
    }
}

class Mp4Source final : public plugin::PluginSource {
public:
    explicit Mp4Source(const BASS_FILE_ACCESS& file) : file_(file) {}

    bool open() {
        if (!formats::readMp4(file_, info_)) return false;
        if (info_.track.codec == formats::Mp4Codec::alac) holdAlacFramesToPackets();
        if (!decoder_.open(info_.track.codec, info_.track.decoderConfig)) return false;
        // The output format is the decoder's: implicit SBR doubles the rate the
        // configuration names, and only decoding tells.
        plugin::DecodedFrame first;
        bool found = false;
        while (!found && next_ < kFormatProbePackets && sendNext()) found = decoder_.receive(first);
        if (!found || first.channels == 0 || first.channels > kMaxChannels || first.rate == 0) return false;
        rate_ = first.rate;
        channels_ = first.channels;
        formats::Mp4PlaySpan span = info_.playSpan();
        spanStart_ = toOutput(span.start);
        const CodecTraits traits = traitsOf(info_.track.codec);
        format.freq = rate_;
        format.chans = channels_;
        format.ctype = traits.ctype;
        format.origres = traits.lossless ? info_.track.bitsPerSample : 0;
        format.frames = toOutput(span.start + span.length) - spanStart_;
        preroll_ = traits.preroll;
        return format.frames > 0 && moveTo(0);
    }

protected:
    DWORD decode(short* out, DWORD frames) override {
        DWORD done = 0;
        while (done < frames) {
            if (pendingAt_ == pending_.size()) {
                if (!refill()) break;
                continue;
            }
            size_t take = std::min<size_t>(pending_.size() - pendingAt_, size_t(frames - done) * channels_);
            std::copy_n(pending_.begin() + ptrdiff_t(pendingAt_), take, out + size_t(done) * channels_);
            pendingAt_ += take;
            done += DWORD(take / channels_);
        }
        return done;
    }

    bool moveTo(QWORD frame) override {
        decoder_.flush();
        pending_.clear();
        pendingAt_ = 0;
        ended_ = drained_ = false;
        wanted_ = spanStart_ + frame;
        size_t at = info_.track.samples.indexAt(toMedia(wanted_));
        next_ = at > preroll_ ? at - preroll_ : 0;
        return true;
    }

private:
    // The decoder sets aside buffers for as many frames as the configuration says a
    // packet holds: a damaged one saying millions would take hundreds of megabytes for
    // packets that last 4096. It is held to the longest packet the sample table has.
    void holdAlacFramesToPackets() {
        std::vector<uint8_t>& config = info_.track.decoderConfig;
        const formats::Mp4SampleTable& samples = info_.track.samples;
        if (config.size() < kAlacFrameLengthAt + 4 || info_.track.timescale == 0) return;
        uint64_t longest = 0;
        for (size_t i = 0; i < samples.count(); ++i) {
            const uint64_t end = i + 1 < samples.count() ? samples.startTime(i + 1) : samples.totalDuration();
            longest = std::max(longest, end - samples.startTime(i));
        }
        if (info_.track.sampleRate != info_.track.timescale)
            longest = uint64_t(std::ceil(double(longest) * info_.track.sampleRate / info_.track.timescale));
        uint32_t frames = 0;
        for (size_t i = 0; i < 4; ++i) frames = frames << 8 | config[kAlacFrameLengthAt + i];
        if (frames <= longest) return;
        frames = uint32_t(longest > 1 ? longest : kAlacDefaultFrames);
        for (size_t i = 0; i < 4; ++i) config[kAlacFrameLengthAt + i] = uint8_t(frames >> (24 - 8 * i));
    }

    uint64_t toOutput(uint64_t media) const {
        return rate_ == info_.track.timescale ? media : uint64_t(double(media) * rate_ / info_.track.timescale);
    }
    uint64_t toMedia(uint64_t output) const {
        return rate_ == info_.track.timescale ? output : uint64_t(double(output) * info_.track.timescale / rate_);
    }

    // The next packet to the decoder, or the end once they are all sent; false when
    // nothing is left to send.
    bool sendNext() {
        const formats::Mp4SampleTable& samples = info_.track.samples;
        while (next_ < samples.count()) {
            const formats::Mp4Sample& sample = samples[next_];
            int64_t pts = int64_t(samples.startTime(next_));
            ++next_;
            if (sample.size == 0) continue;
            packet_.assign(sample.size + plugin::AvDecoder::kPacketPadding, 0);
            if (file_.read(sample.offset, packet_.data(), sample.size) != sample.size) break;
            return decoder_.send(packet_.data(), sample.size, pts);
        }
        next_ = samples.count();
        if (drained_) return false;
        drained_ = true;
        return decoder_.send(nullptr, 0, 0);
    }

    // Decodes until some frames are pending; false at the end of the stream.
    bool refill() {
        pending_.clear();
        pendingAt_ = 0;
        plugin::DecodedFrame frame;
        while (!ended_) {
            if (!decoder_.receive(frame)) {
                if (!sendNext()) ended_ = true;
                continue;
            }
            // A stream that changes its format midway ends there.
            if (frame.rate != rate_ || frame.channels != channels_) {
                ended_ = true;
                break;
            }
            uint64_t begin = frame.pts == plugin::kNoTime ? wanted_ : toOutput(uint64_t(std::max<int64_t>(frame.pts, 0)));
            uint64_t end = begin + frame.frames();
            if (end <= wanted_) continue;  // before the target: the encoder's delay, or preroll
            size_t skip = size_t(wanted_ > begin ? wanted_ - begin : 0) * channels_;
            pending_.assign(frame.samples.begin() + ptrdiff_t(skip), frame.samples.end());
            wanted_ = end;
            return true;
        }
        return false;
    }

    plugin::FileAccess file_;
    formats::Mp4Info info_;
    plugin::AvDecoder decoder_;
    uint32_t rate_ = 0;
    uint32_t channels_ = 0;
    uint64_t spanStart_ = 0;   // output frames of the media before the heard part
    size_t preroll_ = 0;
    size_t next_ = 0;          // the next packet to send
    uint64_t wanted_ = 0;      // on the media's time line, in output frames: the next to deliver
    bool drained_ = false;
    bool ended_ = false;
    std::vector<uint8_t> packet_;
    std::vector<int16_t> pending_;
    size_t pendingAt_ = 0;
};

std::unique_ptr<plugin::PluginSource> openMp4(const BASS_FILE_ACCESS& file, DWORD) {
    unsigned char head[8];
    if (file.read(file.file, 0, head, 8) != 8 || !formats::probeMp4(formats::ByteView(head, 8))) return nullptr;
    auto source = std::make_unique<Mp4Source>(file);
    if (!source->open()) return nullptr;
    return source;
}

void* CALLBACK open(const BASS_FILE_ACCESS* file, DWORD flags, BASS_SOURCE_FORMAT* format,
                    const BASS_SOURCE_FUNCS** funcs) {
    return plugin::openSource(openMp4, file, flags, format, funcs);
}

const BASS_PLUGIN_ENTRY kEntry = {BASS_PLUGIN_ABI, &kInfo, open};

}  // namespace

extern "C" const BASS_PLUGIN_ENTRY* WINAPI BASS_PluginEntry(void) { return &kEntry; }
