#include "src/music_decoder.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bass.h"

namespace engine {

namespace {


struct TypeCode {
    const char* type;
    uint32_t ctype;
};

constexpr TypeCode kTypeCodes[] = {
    {"mod", BASS_CTYPE_MUSIC_MOD}, {"mtm", BASS_CTYPE_MUSIC_MTM}, {"s3m", BASS_CTYPE_MUSIC_S3M},
    {"xm", BASS_CTYPE_MUSIC_XM},   {"it", BASS_CTYPE_MUSIC_IT},   {"mo3", BASS_CTYPE_MUSIC_MO3},
};

// Other formats libopenmpt reads take the code of the format they are closest to.
uint32_t ctypeFor(const char* type) {
    for (const TypeCode& code : kTypeCodes)
        if (type && std::strcmp(type, code.type) == 0) return code.ctype;
    return BASS_CTYPE_MUSIC_MOD;
}

class MusicDecoder final : public Decoder {
public:
    ~MusicDecoder() override {
        if (module_) openmpt_module_destroy(module_);
    }

    bool open(const std::vector<uint8_t>& bytes, uint32_t rate, uint32_t flags) {
        const openmpt_module_initial_ctl ctls[] = {
            {"play.at_end", "stop"}, {"dither", "0"}, {nullptr, nullptr}};
        int error = 0;
        module_ = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                     nullptr, nullptr, &error, nullptr, ctls);
        if (!module_) return false;
        openmpt_module_set_repeat_count(module_, (flags & BASS_SAMPLE_LOOP) ? -1 : 0);
        // Without a ramping flag notes start and stop hard, as the flags promise.
        int ramping = (flags & (BASS_MUSIC_RAMP | BASS_MUSIC_RAMPS)) ? -1 : 0;
        openmpt_module_set_render_param(module_, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, ramping);
        openmpt_module_set_render_param(module_, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 8);

        const char* type = openmpt_module_get_metadata(module_, "type");
        info_.ctype = ctypeFor(type);
        openmpt_free_string(type);
        info_.rate = rate;
        info_.channels = 2;
        info_.origres = 0;
        double seconds = openmpt_module_get_duration_seconds(module_);
        info_.frames = (flags & BASS_SAMPLE_LOOP) || !(seconds >= 0) ? kUnknownLength
                                                                      : uint64_t(std::llround(seconds * rate));
        return true;
    }

    size_t read(int16_t* out, size_t frames) override {
        // libopenmpt times a song apart from rendering it, and the two can differ (by
        // tens of kilobytes, or without end at extreme tempos): the length it gave is what
        // is delivered, the rendering cut there or filled out with silence.
        bool measured = info_.frames != kUnknownLength;
        if (measured && frames > info_.frames - position_) frames = size_t(info_.frames - position_);
        // libopenmpt's output depends a little on how much is asked of it at a time, so it
        // is always asked for the same amount (as the reference player asks), whatever the
        // caller wants.
        size_t done = 0;
        while (done < frames) {
            if (offset_ == filled_) {
                filled_ = openmpt_module_read_interleaved_stereo(module_, int32_t(info_.rate), kChunkFrames,
                                                                 chunk_);
                offset_ = 0;
                if (filled_ == 0) break;
            }
            size_t take = filled_ - offset_ < frames - done ? filled_ - offset_ : frames - done;
            std::memcpy(out + 2 * done, chunk_ + 2 * offset_, take * 4);
            offset_ += take;
            done += take;
        }
        if (measured) {
            std::memset(out + 2 * done, 0, (frames - done) * 4);
            done = frames;
        }
        position_ += done;
        return done;
    }

    bool seek(uint64_t frame) override {
        // libopenmpt seeks to a row; the frames from there to the one asked for are rendered.
        if (info_.frames != kUnknownLength && frame > info_.frames) return false;
        filled_ = offset_ = 0;
        double landed = openmpt_module_set_position_seconds(module_, double(frame) / info_.rate);
        if (!(landed >= 0)) return false;
        uint64_t at = uint64_t(std::llround(landed * info_.rate));
        if (at > frame) {
            openmpt_module_set_position_seconds(module_, 0);
            at = 0;
        }
        position_ = at;
        if (!skipFrames(*this, std::min<uint64_t>(frame - at, uint64_t(kMaxSkipSeconds) * info_.rate))) return false;
        position_ = frame;
        return true;
    }

private:
    static constexpr size_t kChunkFrames = 1024;
    // What a seek renders at most to reach a point inside a row. Rows last a fraction of
    // a second, but the slowest tempo at the highest speed with pattern delays makes one
    // of minutes: there the rendering goes on from where the skip stopped, counted as the
    // frame asked for.
    static constexpr uint32_t kMaxSkipSeconds = 5;
    openmpt_module* module_ = nullptr;
    int16_t chunk_[2 * kChunkFrames];
    size_t filled_ = 0;
    size_t offset_ = 0;
    uint64_t position_ = 0;
};

}  // namespace

namespace {

bool libopenmptKnows(formats::ByteSource& source) {
    std::vector<uint8_t> head;
    source.readInto(0, openmpt_probe_file_header_get_recommended_size(), head);
    return openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, head.data(), head.size(),
                                     source.size(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
}

bool mayBeModule(formats::ContentKind kind) {
    using formats::ContentKind;
    // A RIFF form of no stream format may be one of the modules kept in RIFF.
    return kind == ContentKind::module || kind == ContentKind::unmarked || kind == ContentKind::riff;
}

}  // namespace

formats::ContentKind contentKind(formats::ByteSource& source) {
    formats::ContentKind kind = formats::sniffContent(source);
    if (kind == formats::ContentKind::unmarked && libopenmptKnows(source)) return formats::ContentKind::module;
    return kind;
}

std::unique_ptr<Decoder> openMusic(formats::ByteSource& source, uint32_t rate, uint32_t flags) {
    uint64_t size = source.size();
    if (size == 0 || size > kMaxModuleBytes) return nullptr;
    // A cheap look at the header first, so that a large file of another kind is not read.
    // libopenmpt takes formats without a signature (15-sample modules) on a few plausible
    // bytes: a file whose first bytes name another kind is none of them.
    if (!mayBeModule(formats::sniffContent(source)) || !libopenmptKnows(source)) return nullptr;
    std::vector<uint8_t> bytes;
    if (source.readInto(0, size_t(size), bytes).size() != size) return nullptr;
    auto decoder = std::make_unique<MusicDecoder>();
    if (!decoder->open(bytes, rate, flags)) return nullptr;
    return decoder;
}

}  // namespace engine
