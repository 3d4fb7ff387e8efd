// The Opus plug-in: Ogg Opus files through libopusfile, at 48 kHz as every Opus stream
// decodes, gapless (the encoder's pre-skip and the end trimming its granule positions
// give) and seekable to the sample. A chained file plays link after link as long as they
// keep the first one's channel count.
#include <opusfile.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bass.h"
#include "common/plugin_source.h"
#include "formats/ogg_opus.h"
#include "pcm/sample_convert.h"
#include "src/all_bits.h"

namespace {

constexpr DWORD kOpusCtype = 0x11200;
constexpr int kMaxChannels = 8;

const BASS_PLUGINFORM kFormats[] = {{kOpusCtype, "Opus", "*.opus"}};
const BASS_PLUGININFO kInfo = {0x02030000, 1, kFormats};

// Streams of channel mapping family 1 order their channels as Vorbis does; the library
// delivers them in WAVE's order. For each WAVE position, the stream's channel.
constexpr unsigned char kWaveOrder[kMaxChannels + 1][kMaxChannels] = {
    {},
    {0},
    {0, 1},
    {0, 2, 1},
    {0, 1, 2, 3},
    {0, 2, 1, 3, 4},
    {0, 2, 1, 5, 3, 4},
    {0, 2, 1, 6, 5, 3, 4},
    {0, 2, 1, 7, 5, 6, 3, 4},
};

int readCallback(void* stream, unsigned char* buffer, int bytes) {
    return bytes > 0 ? int(static_cast<plugin::FileCursor*>(stream)->read(buffer, size_t(bytes))) : 0;
}

int seekCallback(void* stream, opus_int64 offset, int whence) {
    return static_cast<plugin::FileCursor*>(stream)->seek(offset, whence) ? 0 : -1;
}

opus_int64 tellCallback(void* stream) { return static_cast<opus_int64>(static_cast<plugin::FileCursor*>(stream)->tell()); }

class OpusSource final : public plugin::PluginSource {
public:
    explicit OpusSource(const BASS_FILE_ACCESS& file) : cursor_(file) {}
    ~OpusSource() override {
        if (file_) op_free(file_);
    }

    bool open() {
        const OpusFileCallbacks callbacks = {readCallback, seekCallback, tellCallback, nullptr};
        file_ = op_open_callbacks(&cursor_, &callbacks, nullptr, 0, nullptr);
        if (!file_) return false;
        channels_ = op_channel_count(file_, 0);
        if (channels_ < 1 || channels_ > kMaxChannels) return false;
        QWORD frames = 0;
        for (int link = 0; link < op_link_count(file_) && op_channel_count(file_, link) == channels_; ++link) {
            ogg_int64_t linkFrames = op_pcm_total(file_, link);
            if (linkFrames < 0) break;
            frames += QWORD(linkFrames);
            playableLinks_ = link + 1;
        }
        if (playableLinks_ == 0) return false;
        const OpusHead* head = op_head(file_, 0);
        vorbisOrder_ = head && head->mapping_family == 1;
        format.freq = formats::kOpusRate;
        format.chans = DWORD(channels_);
        format.ctype = kOpusCtype;
        format.origres = 0;
        // A last granule the file cannot hold is damage: the last page that it can is taken.
        if (frames > formats::opusSamplesHeld(cursor_.size())) {
            formats::OggOpusInfo measured;
            frames = formats::readOggOpus(cursor_.source(), measured, false) && measured.seconds() > 0
                         ? measured.lastGranule - measured.head.preSkip
                         : kAllBits<QWORD>;
        }
        format.frames = frames;
        return true;
    }

protected:
    DWORD decode(short* out, DWORD frames) override {
        if (stranded_) return 0;
        DWORD done = 0;
        while (done < frames) {
            size_t ask = size_t(frames - done) * size_t(channels_);
            if (ask > 0x10000) ask = 0x10000;
            buffer_.resize(ask);
            int link = 0;
            int got = op_read_float(file_, buffer_.data(), int(ask), &link);
            if (got == OP_HOLE) continue;  // a gap in the data: go on after it
            if (got <= 0 || link >= playableLinks_) break;
            convert(buffer_.data(), size_t(got), out + size_t(done) * size_t(channels_));
            done += DWORD(got);
        }
        return done;
    }

    bool moveTo(QWORD frame) override {
        if (op_pcm_seek(file_, ogg_int64_t(frame)) == 0) {
            stranded_ = false;
            return true;
        }
        // A failed search leaves libopusfile wherever it stopped: the stream is taken back
        // to where it was, or, should that fail too, ended there.
        const QWORD was = position();
        stranded_ = !(was == 0 ? rewind() : op_pcm_seek(file_, ogg_int64_t(was)) == 0);
        return false;
    }

    // The search by granule can fail in a damaged file where going to its first byte
    // does not.
    bool rewind() override {
        stranded_ = op_pcm_seek(file_, 0) != 0 && op_raw_seek(file_, 0) != 0;
        return !stranded_;
    }

private:
    void convert(const float* in, size_t frames, short* out) const {
        const unsigned char* order = kWaveOrder[vorbisOrder_ ? channels_ : 0];
        for (size_t f = 0; f < frames; ++f, in += channels_, out += channels_)
            for (int c = 0; c < channels_; ++c) out[c] = engine::floatTo16(in[vorbisOrder_ ? order[c] : c]);
    }

    plugin::FileCursor cursor_;
    OggOpusFile* file_ = nullptr;
    int channels_ = 0;
    int playableLinks_ = 0;
    bool vorbisOrder_ = false;
    bool stranded_ = false;  // nothing more until a seek succeeds
    std::vector<float> buffer_;
};

std::unique_ptr<plugin::PluginSource> openOpus(const BASS_FILE_ACCESS& file, DWORD) {
    // Only a file that begins as Ogg Opus: libopusfile would look further for one.
    unsigned char head[512];
    DWORD got = file.read(file.file, 0, head, sizeof head);
    if (!formats::probeOggOpus(formats::ByteView(head, got))) return nullptr;
    auto source = std::make_unique<OpusSource>(file);
    if (!source->open()) return nullptr;
    return source;
}

void* CALLBACK open(const BASS_FILE_ACCESS* file, DWORD flags, BASS_SOURCE_FORMAT* format,
                    const BASS_SOURCE_FUNCS** funcs) {
    return plugin::openSource(openOpus, file, flags, format, funcs);
}

const BASS_PLUGIN_ENTRY kEntry = {BASS_PLUGIN_ABI, &kInfo, open};

}  // namespace

extern "C" const BASS_PLUGIN_ENTRY* WINAPI BASS_PluginEntry(void) { return &kEntry; }
