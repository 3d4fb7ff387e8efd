/*
 * Wraps libavcodec's send and receive exchange: coded packets go in through one call, and decoded
 * frames come out of another as interleaved 16-bit samples. A successful open must come first,
 * since the later calls use the context it allocates without checking it. One packet and one frame
 * object are reused throughout, so each is emptied between uses. A packet may yield no frame or
 * several, so callers alternate sending with receiving.
 */
#include "mp4/av_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <cstring>
#include <mutex>

#include "pcm/sample_convert.h"

namespace plugin {

namespace {

// Planar input has one array per channel, packed input a single array. In stereo, sample i of
// channel 1 is read from extended_data[1][i] or extended_data[0][i * 2 + 1], and either way lands
// in out[i * 2 + 1].
template <class Sample, class Convert>
void interleave(const AVFrame& frame, unsigned channels, bool planar, Convert convert, int16_t* out) {
    const size_t frames = size_t(frame.nb_samples);
    for (unsigned c = 0; c < channels; ++c) {
        const auto* in = reinterpret_cast<const Sample*>(frame.extended_data[planar ? c : 0]);
        const size_t step = planar ? 1 : channels;
        if (!planar) in += c;
        for (size_t i = 0; i < frames; ++i) out[i * channels + c] = convert(in[i * step]);
    }
}

// The frame's samples as 16-bit interleaved ones; false for a sample format these
// decoders do not give.
bool convertFrame(const AVFrame& frame, unsigned channels, std::vector<int16_t>& out) {
    out.resize(size_t(frame.nb_samples) * channels);
    const auto format = AVSampleFormat(frame.format);
    const bool planar = av_sample_fmt_is_planar(format);
    // Folding planar formats onto their packed twins lets one case serve both layouts.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_FLT:
        interleave<float>(frame, channels, planar, [](float v) { return engine::floatTo16(v); }, out.data());
        return true;
    case AV_SAMPLE_FMT_S16:
        interleave<int16_t>(frame, channels, planar, [](int16_t v) { return v; }, out.data());
        return true;
    case AV_SAMPLE_FMT_S32:
        interleave<int32_t>(frame, channels, planar, [](int32_t v) { return engine::narrowTo16(v); }, out.data());
        return true;
    default:
        return false;
    }
}

}  // namespace

const size_t AvDecoder::kPacketPadding = AV_INPUT_BUFFER_PADDING_SIZE;

AvDecoder::~AvDecoder() {
    // These calls accept null, so an object never opened, or only partly opened, is destroyed the
    // same way. Freeing the context also frees its extradata.
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
}

bool AvDecoder::open(formats::Mp4Codec codec, const std::vector<uint8_t>& config) {
    // Damaged files are the caller's business; the library would write to stderr.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    const AVCodecID id = codec == formats::Mp4Codec::aac    ? AV_CODEC_ID_AAC
                         : codec == formats::Mp4Codec::alac ? AV_CODEC_ID_ALAC
                         : codec == formats::Mp4Codec::flac ? AV_CODEC_ID_FLAC
                         : codec == formats::Mp4Codec::opus ? AV_CODEC_ID_OPUS
                                                            : AV_CODEC_ID_NONE;
    const AVCodec* decoder = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!decoder || config.empty()) return false;
    context_ = avcodec_alloc_context3(decoder);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!context_ || !packet_ || !frame_) return false;
    // The context takes ownership of this buffer, so it must come from libavutil's allocator. The
    // zeroed tail is padding the library may read past the configuration.
    context_->extradata = static_cast<uint8_t*>(av_mallocz(config.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context_->extradata) return false;
    std::memcpy(context_->extradata, config.data(), config.size());
    context_->extradata_size = int(config.size());
    return avcodec_open2(context_, decoder, nullptr) == 0;
}

bool AvDecoder::send(const uint8_t* data, size_t size, int64_t pts) {
    // A null packet starts draining: the decoder gives up its remaining frames and takes no more
    // packets until flush.
    if (!data) return avcodec_send_packet(context_, nullptr) == 0;
    av_packet_unref(packet_);
    packet_->data = const_cast<uint8_t*>(data);
    packet_->size = int(size);
    packet_->pts = pts;
    int result = avcodec_send_packet(context_, packet_);
    // The packet only borrowed the caller's bytes, so the pointer is dropped before they can go
    // away.
    packet_->data = nullptr;
    packet_->size = 0;
    // A packet the decoder refuses is passed over, as a damaged frame is.
    return result == 0 || result == AVERROR_INVALIDDATA;
}

bool AvDecoder::receive(DecodedFrame& out) {
    // The loop ends both when more input is needed and at the end of draining; the result does not
    // tell them apart.
    while (avcodec_receive_frame(context_, frame_) == 0) {
        out.rate = uint32_t(frame_->sample_rate);
        out.channels = uint32_t(frame_->ch_layout.nb_channels);
        out.pts = frame_->pts == AV_NOPTS_VALUE ? kNoTime : frame_->pts;
        // A frame that cannot be converted is skipped and the next one tried.
        bool converted = out.channels > 0 && convertFrame(*frame_, out.channels, out.samples);
        av_frame_unref(frame_);
        if (converted) return true;
    }
    return false;
}

// Also ends draining, so packets can be sent again after a seek.
void AvDecoder::flush() { avcodec_flush_buffers(context_); }

}  // namespace plugin
