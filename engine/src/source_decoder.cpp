/*
 * Plays a source that a table of C functions reads, seeks and closes. makeSourceDecoder checks the
 * table and the format, then the decoder owns the source and closes it when destroyed. A refused
 * source is closed here too if the table has a close function, so the caller must not close it
 * again.
 */
#include "src/source_decoder.h"

#include "formats/sample_limits.h"

namespace engine {

namespace {

constexpr uint32_t kMaxSourceChannels = 8;  // as the source record promises

class SourceDecoder final : public Decoder {
public:
    SourceDecoder(void* source, const BASS_SOURCE_FUNCS& funcs, const BASS_SOURCE_FORMAT& format)
        : source_(source), funcs_(funcs) {
        info_.rate = format.freq;
        info_.channels = format.chans;
        info_.ctype = format.ctype;
        info_.origres = format.origres;
        info_.frames = format.frames;
    }
    ~SourceDecoder() override { funcs_.close(source_); }

    size_t read(int16_t* out, size_t frames) override {
        size_t done = 0;
        while (done < frames) {
            // At most 1048576 frames a call, so the DWORD cast cannot cut a larger count; a short
            // answer leads to another call, until 0 ends the loop.
            DWORD ask = frames - done > 0x100000 ? 0x100000 : DWORD(frames - done);
            DWORD got = funcs_.read(source_, out + done * info_.channels, ask);
            // A source that claims more than it was asked for is cut off there.
            if (got == 0 || got > ask) break;
            done += got;
        }
        return done;
    }

    bool seek(uint64_t frame) override {
        // The end itself is a valid target; with an unknown length the source alone decides.
        if (info_.frames != kUnknownLength && frame > info_.frames) return false;
        return funcs_.seek(source_, frame) != FALSE;
    }

private:
    void* source_;
    BASS_SOURCE_FUNCS funcs_;
};

}  // namespace

std::unique_ptr<Decoder> makeSourceDecoder(void* source, const BASS_SOURCE_FUNCS* funcs,
                                           const BASS_SOURCE_FORMAT& format) {
    if (!funcs || !funcs->close) return nullptr;  // nothing to close it with
    if (!funcs->read || !funcs->seek || !formats::playableSampleFormat(format.freq, format.chans) ||
        format.chans > kMaxSourceChannels) {
        funcs->close(source);
        return nullptr;
    }
    try {
        return std::make_unique<SourceDecoder>(source, *funcs, format);
    } catch (...) {
        // When construction throws, no decoder exists whose destructor would close the source.
        funcs->close(source);
        throw;
    }
}

}  // namespace engine
