// The WavPack plug-in: lossless and hybrid WavPack files of 8 to 32 bits, integer or
// float, and DSD decimated to 24-bit PCM, through libwavpack, with the length where the
// last block ends and sample-exact seeking. A hybrid file plays its lossy part: a
// correction file beside it is not looked for, since the library hands plug-ins the one
// file it opened.
#include <wavpack/wavpack.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bass.h"
#include "common/plugin_source.h"
#include "formats/sample_limits.h"
#include "formats/wavpack.h"
#include "pcm/sample_convert.h"
#include "src/all_bits.h"

namespace {

constexpr DWORD kWavpackCtype = 0x10500;
constexpr int kMaxChannels = 8;

const BASS_PLUGINFORM kFormats[] = {{kWavpackCtype, "WavPack", "*.wv"}};
const BASS_PLUGININFO kInfo = {0x02030000, 1, kFormats};

plugin::FileCursor& cursorOf(void* id) { return *static_cast<plugin::FileCursor*>(id); }

int32_t readBytes(void* id, void* data, int32_t count) {
    return count > 0 ? int32_t(cursorOf(id).read(data, size_t(count))) : 0;
}
int32_t writeBytes(void*, void*, int32_t) { return 0; }
int64_t getPosition(void* id) { return int64_t(cursorOf(id).tell()); }
int setPositionAbsolute(void* id, int64_t position) { return cursorOf(id).seek(position, SEEK_SET) ? 0 : -1; }
int setPositionRelative(void* id, int64_t delta, int mode) { return cursorOf(id).seek(delta, mode) ? 0 : -1; }
int pushBackByte(void* id, int c) { return cursorOf(id).seek(-1, SEEK_CUR) ? c : EOF; }
int64_t getLength(void* id) { return int64_t(cursorOf(id).size()); }
int canSeek(void*) { return 1; }
int truncateHere(void*) { return -1; }
int closeStream(void*) { return 0; }

WavpackStreamReader64 kReader = {readBytes,    writeBytes, getPosition,  setPositionAbsolute, setPositionRelative,
                                 pushBackByte, getLength,  canSeek,      truncateHere,        closeStream};

class WavpackSource final : public plugin::PluginSource {
public:
    explicit WavpackSource(const BASS_FILE_ACCESS& file) : cursor_(file) {}
    ~WavpackSource() override {
        if (context_) WavpackCloseFile(context_);
    }

    bool open(const formats::WavpackInfo& info) {
        if (!openContext()) return false;
        channels_ = WavpackGetNumChannels(context_);
        bytesPerSample_ = WavpackGetBytesPerSample(context_);
        isFloat_ = WavpackGetMode(context_) & MODE_FLOAT;
        uint32_t rate = WavpackGetSampleRate(context_);
        int64_t frames = WavpackGetNumSamples64(context_);
        if (channels_ < 1 || channels_ > kMaxChannels || bytesPerSample_ < 1 || bytesPerSample_ > 4 || rate == 0 ||
            rate > formats::kMaxSampleRate || (isFloat_ && bytesPerSample_ != 4))
            return false;
        format.freq = rate;
        format.chans = DWORD(channels_);
        format.ctype = kWavpackCtype;
        format.origres = DWORD(WavpackGetBitsPerSample(context_));
        // The header's count only where no last block tells the end.
        uint64_t measured = formats::wavpackPlaySamples(cursor_.source(), info);
        if (measured != formats::kWavpackUnknownLength) frames = int64_t(measured);
        format.frames = frames < 0 ? kAllBits<QWORD> : QWORD(frames);
        return true;
    }

protected:
    DWORD decode(short* out, DWORD frames) override {
        if (stranded_) return 0;
        DWORD done = 0;
        while (done < frames) {
            uint32_t ask = frames - done > 4096 ? 4096 : frames - done;
            buffer_.resize(size_t(ask) * size_t(channels_));
            uint32_t got = WavpackUnpackSamples(context_, buffer_.data(), ask);
            if (got == 0 || got > ask) break;
            convert(size_t(got) * size_t(channels_), out + size_t(done) * size_t(channels_));
            done += got;
        }
        return done;
    }

    bool moveTo(QWORD frame) override {
        // libwavpack seeks only in files whose header gives their length.
        if (!context_ || WavpackGetNumSamples64(context_) < 0) return false;
        if (WavpackSeekSample64(context_, int64_t(frame))) {
            stranded_ = false;
            return true;
        }
        // A failed seek leaves libwavpack's context unusable (its blocks freed, its
        // decoder pointing into them): the file is opened anew and the stream taken back
        // to where it was, or, should that fail too, ended there.
        const int64_t was = int64_t(position());
        stranded_ = true;
        if (!openContext()) return false;
        if (was == 0 || WavpackSeekSample64(context_, was)) stranded_ = false;
        else openContext();
        return false;
    }

    bool rewind() override {
        stranded_ = !openContext();
        return !stranded_;
    }

private:
    // At the first sample, with whatever context there was closed.
    bool openContext() {
        if (context_) WavpackCloseFile(context_);
        char error[80] = {};
        cursor_.seek(0, SEEK_SET);
        // DSD comes as 24-bit PCM at an eighth of its bit rate.
        context_ = WavpackOpenFileInputEx64(&kReader, &cursor_, nullptr, error, OPEN_NORMALIZE | OPEN_DSD_AS_PCM, 0);
        return context_ != nullptr;
    }

    // Integers come right-justified in the width of their bytes, floats normalised to
    // plus and minus one in the same 32 bits.
    void convert(size_t count, short* out) const {
        for (size_t i = 0; i < count; ++i) {
            if (isFloat_) {
                float value;
                std::memcpy(&value, &buffer_[i], sizeof value);
                out[i] = engine::floatTo16(value);
            } else {
                out[i] = engine::integerTo16(buffer_[i], unsigned(bytesPerSample_) * 8);
            }
        }
    }

    plugin::FileCursor cursor_;
    WavpackContext* context_ = nullptr;
    int channels_ = 0;
    int bytesPerSample_ = 0;
    bool isFloat_ = false;
    bool stranded_ = false;  // nothing more until a seek succeeds
    std::vector<int32_t> buffer_;
};

std::unique_ptr<plugin::PluginSource> openWavpack(const BASS_FILE_ACCESS& file, DWORD) {
    // Only a file whose first block is where the format puts it: libwavpack would search
    // a megabyte of anything for one.
    plugin::FileAccess access(file);
    formats::WavpackInfo info;
    if (!formats::readWavpack(access, info)) return nullptr;
    auto source = std::make_unique<WavpackSource>(file);
    if (!source->open(info)) return nullptr;
    return source;
}

void* CALLBACK open(const BASS_FILE_ACCESS* file, DWORD flags, BASS_SOURCE_FORMAT* format,
                    const BASS_SOURCE_FUNCS** funcs) {
    return plugin::openSource(openWavpack, file, flags, format, funcs);
}

const BASS_PLUGIN_ENTRY kEntry = {BASS_PLUGIN_ABI, &kInfo, open};

}  // namespace

extern "C" const BASS_PLUGIN_ENTRY* WINAPI BASS_PluginEntry(void) { return &kEntry; }
