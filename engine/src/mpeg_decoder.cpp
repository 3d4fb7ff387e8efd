// MPEG audio layers 1-3 (MPEG-1, 2 and 2.5) through libmpg123, as 16-bit samples at the
// file's own rate and channel count, with gapless trimming of the encoder's delay.
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "bass.h"
#include "formats/mpeg_audio.h"
#include "src/file_source.h"
#include "src/stream_readers.h"

namespace engine {

namespace {

mpg123_ssize_t readCallback(void* handle, void* buffer, size_t length) {
    return mpg123_ssize_t(static_cast<SourceCursor*>(handle)->read(buffer, length));
}

off_t seekCallback(void* handle, off_t offset, int whence) {
    auto* cursor = static_cast<SourceCursor*>(handle);
    if (!cursor->seek(offset, whence)) return -1;
    // libmpg123 skips a tag it meets in the stream by the tag's own size: a size past the
    // end of the file lands at its end, where the stream simply ends.
    if (cursor->tell() > cursor->size()) cursor->seek(0, SEEK_END);
    uint64_t at = cursor->tell();
    // This library build counts offsets in a 32-bit type.
    return at > 0x7FFFFFFF ? -1 : off_t(at);
}

class MpegDecoder final : public Decoder {
public:
    // Reads through source, which the decoder takes over with adopt() once it opened.
    explicit MpegDecoder(formats::ByteSource& source) : cursor_(source) {}
    ~MpegDecoder() override {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    bool open(uint32_t layer, const formats::MpegAudioRange& range, bool prescan) {
        static std::once_flag initialized;
        std::call_once(initialized, [] { mpg123_init(); });
        int error = 0;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_) return false;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
        // After a seek, enough earlier frames to refill the bit reservoir even of the
        // smallest frames (MPEG-2 layer 3 at 8 kbit/s reaches back about eleven).
        mpg123_param(handle_, MPG123_PREFRAMES, 12, 0);
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(handle_, readCallback, seekCallback, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle_, &cursor_) != MPG123_OK)
            return false;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
            channels <= 0 || encoding != MPG123_ENC_SIGNED_16)
            return false;
        // Frames of another rate or channel count later on (files joined, a radio
        // capture) are converted to the first one's, so the stream plays to its end in
        // the format its length and positions are counted in.
        mpg123_format_none(handle_);
        if (mpg123_format(handle_, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16) !=
            MPG123_OK)
            return false;
        // A frame count in the VBR header that the bytes cannot hold is measured, as the
        // prescan measures every stream.
        bool scan = prescan || !formats::mpegVbrCountBelievable(cursor_.source(), range.begin, range.end);
        if (scan && mpg123_scan(handle_) != MPG123_OK) return false;
        off_t length = mpg123_length(handle_);
        // The scan counts frames of another rate at their own; they are delivered resampled.
        if (scan && length >= 0) {
            formats::MpegSampleCount count = formats::countMpegSamples(cursor_.source(), range.begin, range.end, rate);
            length += off_t(std::llround(count.atRate)) - off_t(count.native);
        }
        info_.rate = uint32_t(rate);
        info_.channels = uint32_t(channels);
        info_.ctype = layer == 1 ? BASS_CTYPE_STREAM_MP1 : layer == 2 ? BASS_CTYPE_STREAM_MP2
                                                                       : BASS_CTYPE_STREAM_MP3;
        info_.origres = 0;
        info_.frames = length >= 0 ? uint64_t(length) : kUnknownLength;
        exactLength_ = scan && length >= 0;
        return true;
    }

    void adopt(SourcePtr source) { source_ = std::move(source); }

    size_t read(int16_t* out, size_t frames) override {
        if (ended_) return 0;
        // The scanned length holds: damaged frames can decode to more than the scan
        // counted (a seek then lands a little early, the end comes late).
        if (exactLength_) frames = size_t(std::min<uint64_t>(frames, info_.frames - std::min(position_, info_.frames)));
        const size_t frameBytes = 2 * info_.channels;
        size_t wanted = frames * frameBytes;
        size_t done = 0;
        while (done < wanted) {
            size_t got = 0;
            int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out) + done,
                                     wanted - done, &got);
            done += got;
            if (result == MPG123_NEW_FORMAT) {
                // Held to the first format; one libmpg123 cannot convert ends the stream.
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(handle_, &rate, &channels, &encoding);
                if (uint32_t(rate) != info_.rate || uint32_t(channels) != info_.channels) {
                    ended_ = true;
                    break;
                }
                continue;
            }
            if (result != MPG123_OK || got == 0) {
                ended_ = true;
                break;
            }
        }
        position_ += done / frameBytes;
        return done / frameBytes;
    }

    bool seek(uint64_t frame) override {
        if (frame > 0x7FFFFFFF) return false;
        off_t at = mpg123_seek(handle_, off_t(frame), SEEK_SET);
        if (at < 0 || uint64_t(at) != frame) return false;
        ended_ = false;
        position_ = frame;
        return true;
    }

private:
    SourcePtr source_;
    SourceCursor cursor_;
    mpg123_handle* handle_ = nullptr;
    bool ended_ = false;
    bool exactLength_ = false;
    uint64_t position_ = 0;  // the frame the next read delivers
};

// MPEG audio has no signature: any file may be it but a module and the kinds whose
// signature names a format of the plug-ins, whose coded bytes can look like frames.
bool probeMpeg(formats::ContentKind kind) {
    using formats::ContentKind;
    return kind != ContentKind::module && kind != ContentKind::opus && kind != ContentKind::oggFlac &&
           kind != ContentKind::mp4 && kind != ContentKind::wavpack;
}

std::unique_ptr<Decoder> openMpeg(SourcePtr& source, DWORD flags) {
    // libmpg123 finds frames in almost anything; three frames in a row must come first.
    formats::MpegAudioRange range = formats::mpegAudioRange(*source);
    uint64_t offset = 0;
    formats::MpegFrameHeader header;
    if (!formats::findMpegFrame(*source, range.begin, range.end, offset, header)) return nullptr;
    auto decoder = std::make_unique<MpegDecoder>(*source);
    if (!decoder->open(header.layer, range, (flags & BASS_STREAM_PRESCAN) != 0)) return nullptr;
    decoder->adopt(std::move(source));
    return decoder;
}

}  // namespace

const StreamReader kMpegReader = {probeMpeg, openMpeg};

}  // namespace engine
