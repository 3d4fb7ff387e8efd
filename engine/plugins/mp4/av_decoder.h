// One libavcodec audio decoder (AAC, Apple Lossless, FLAC or Opus): coded packets in, frames of
// 16-bit interleaved samples out, each with the media time of its first sample.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/mp4.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace plugin {

struct DecodedFrame {
    int64_t pts = 0;          // media units; kNoTime when the decoder lost it
    uint32_t rate = 0;
    uint32_t channels = 0;
    std::vector<int16_t> samples;
    uint32_t frames() const { return channels ? uint32_t(samples.size() / channels) : 0; }
};

constexpr int64_t kNoTime = INT64_MIN;

class AvDecoder {
public:
    AvDecoder() = default;
    ~AvDecoder();
    AvDecoder(const AvDecoder&) = delete;
    AvDecoder& operator=(const AvDecoder&) = delete;

    bool open(formats::Mp4Codec codec, const std::vector<uint8_t>& config);
    // data holds size bytes and the padding libavcodec reads past them (kPacketPadding,
    // zero); null data drains the decoder. False when the decoder can take no more.
    bool send(const uint8_t* data, size_t size, int64_t pts);
    // The next frame the packets sent so far give; false when none is ready.
    bool receive(DecodedFrame& out);
    void flush();

    static const size_t kPacketPadding;

private:
    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
};

}  // namespace plugin
