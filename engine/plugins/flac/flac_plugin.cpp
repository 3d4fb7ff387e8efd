// The FLAC plug-in: native FLAC files and FLAC in Ogg, of 8 to 32 bits, through libFLAC,
// as 16-bit samples, with sample-exact seeking and the length from the stream information,
// or measured from the last frames (or granule) where that has none or one the file
// cannot hold.
#include <FLAC/stream_decoder.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bass.h"
#include "common/plugin_source.h"
#include "formats/flac_length.h"
#include "formats/ogg_flac.h"
#include "formats/sample_limits.h"
#include "pcm/sample_convert.h"
#include "src/all_bits.h"

namespace {

constexpr DWORD kFlacCtype = 0x10900;
constexpr unsigned kMaxChannels = 8;

const BASS_PLUGINFORM kFormats[] = {{kFlacCtype, "FLAC", "*.flac;*.fla;*.oga"}};
const BASS_PLUGININFO kInfo = {0x02030000, 1, kFormats};

class FlacSource final : public plugin::PluginSource {
public:
    FlacSource(const BASS_FILE_ACCESS& file, bool inOgg) : file_(file), inOgg_(inOgg) {}
    ~FlacSource() override {
        if (decoder_) FLAC__stream_decoder_delete(decoder_);
    }
    bool open();

protected:
    DWORD decode(short* out, DWORD frames) override;
    bool moveTo(QWORD frame) override;
    bool rewind() override;

private:
    static FLAC__StreamDecoderReadStatus onRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                void* data);
    static FLAC__StreamDecoderSeekStatus onSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data);
    static FLAC__StreamDecoderTellStatus onTell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data);
    static FLAC__StreamDecoderLengthStatus onLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* data);
    static FLAC__bool onEof(const FLAC__StreamDecoder*, void* data);
    static FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                  const FLAC__int32* const samples[], void* data);
    static void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data);
    static void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {
        // A damaged frame is skipped by libFLAC; the stream goes on after it.
    }
    // The believable length (formats/), or all bits when it cannot be told.
    QWORD playSamples();
    void dropPending() {
        pending_.clear();
        pendingOffset_ = 0;
    }

    plugin::FileCursor file_;
    bool inOgg_;
    FLAC__StreamDecoder* decoder_ = nullptr;
    unsigned channels_ = 0;
    unsigned bits_ = 0;
    unsigned rate_ = 0;
    bool failed_ = false;        // a frame that does not fit the stream's format
    bool atEnd_ = false;
    std::vector<int16_t> pending_;  // decoded, not yet delivered
    size_t pendingOffset_ = 0;      // in samples
};

FLAC__StreamDecoderReadStatus FlacSource::onRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                 void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    *bytes = s.file_.read(buffer, *bytes > 0x100000 ? 0x100000 : *bytes);
    return *bytes ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderSeekStatus FlacSource::onSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    if (offset > s.file_.size() || !s.file_.seek(int64_t(offset), SEEK_SET))
        return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus FlacSource::onTell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
    *offset = static_cast<FlacSource*>(data)->file_.tell();
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus FlacSource::onLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* data) {
    *length = static_cast<FlacSource*>(data)->file_.size();
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool FlacSource::onEof(const FLAC__StreamDecoder*, void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    return s.file_.tell() >= s.file_.size();
}

FLAC__StreamDecoderWriteStatus FlacSource::onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                   const FLAC__int32* const samples[], void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    if (frame->header.channels != s.channels_ || frame->header.bits_per_sample != s.bits_) {
        s.failed_ = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    size_t blocksize = frame->header.blocksize;
    size_t base = s.pending_.size();
    // Called from inside libFLAC, whose C frames nothing may be thrown through.
    try {
        s.pending_.resize(base + blocksize * s.channels_);
    } catch (...) {
        s.failed_ = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    int16_t* out = s.pending_.data() + base;
    for (size_t i = 0; i < blocksize; ++i)
        for (unsigned c = 0; c < s.channels_; ++c) *out++ = engine::integerTo16(samples[c][i], s.bits_);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacSource::onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    s.channels_ = metadata->data.stream_info.channels;
    s.bits_ = metadata->data.stream_info.bits_per_sample;
    s.rate_ = metadata->data.stream_info.sample_rate;
}

bool FlacSource::open() {
    decoder_ = FLAC__stream_decoder_new();
    auto init = inOgg_ ? FLAC__stream_decoder_init_ogg_stream : FLAC__stream_decoder_init_stream;
    bool ok = decoder_ &&
              init(decoder_, onRead, onSeek, onTell, onLength, onEof, onWrite, onMetadata, onError, this) ==
                  FLAC__STREAM_DECODER_INIT_STATUS_OK &&
              FLAC__stream_decoder_process_until_end_of_metadata(decoder_) && channels_ >= 1 &&
              channels_ <= kMaxChannels && bits_ >= 4 && bits_ <= 32 && rate_ > 0 &&
              rate_ <= formats::kMaxSampleRate;
    if (!ok) return false;
    format.freq = rate_;
    format.chans = channels_;
    format.ctype = kFlacCtype;
    format.origres = bits_;
    // The stream information's count when the file can hold it, else the end of its
    // last frame; unknown when neither can be told.
    format.frames = playSamples();
    return true;
}

QWORD FlacSource::playSamples() {
    QWORD frames = 0;
    if (inOgg_) {
        formats::OggFlacInfo info;
        if (formats::readOggFlac(file_.source(), info, false)) frames = info.samples;
    } else {
        formats::FlacInfo info;
        if (formats::readFlac(file_.source(), info, false)) frames = formats::flacPlaySamples(file_.source(), info);
    }
    return frames ? frames : kAllBits<QWORD>;
}

DWORD FlacSource::decode(short* out, DWORD frames) {
    size_t wanted = size_t(frames) * channels_;
    size_t done = 0;
    while (done < wanted && !atEnd_) {
        if (pendingOffset_ == pending_.size()) {
            dropPending();
            // One frame (or metadata block) at a time; the end of the stream or a frame
            // that does not fit ends the source.
            if (failed_ || FLAC__stream_decoder_get_state(decoder_) == FLAC__STREAM_DECODER_END_OF_STREAM ||
                !FLAC__stream_decoder_process_single(decoder_))
                atEnd_ = pending_.empty();
            continue;
        }
        size_t take = pending_.size() - pendingOffset_;
        if (take > wanted - done) take = wanted - done;
        std::memcpy(out + done, pending_.data() + pendingOffset_, take * 2);
        pendingOffset_ += take;
        done += take;
    }
    return DWORD(done / channels_);
}

bool FlacSource::moveTo(QWORD frame) {
    dropPending();
    atEnd_ = false;
    // The decoder hands over the frame that holds the target from the target on.
    if (FLAC__stream_decoder_seek_absolute(decoder_, frame)) return true;
    // After a seek error the decoder reads on from wherever the search left it: the
    // stream is taken back to where it was, or, should that fail too, ended there.
    const QWORD was = position();
    const bool back = rewind() && (was == 0 || FLAC__stream_decoder_seek_absolute(decoder_, was));
    if (!back) rewind();
    atEnd_ = !back;
    dropPending();
    return false;
}

bool FlacSource::rewind() {
    // From the file's first byte, as at open: the seek table (which a damaged file may
    // get wrong) is not asked, so the start is always reachable.
    dropPending();
    failed_ = false;
    atEnd_ = !FLAC__stream_decoder_reset(decoder_) || !FLAC__stream_decoder_process_until_end_of_metadata(decoder_);
    return !atEnd_;
}

// An Ogg stream whose first packet is FLAC's.
bool isOggFlac(const BASS_FILE_ACCESS& file) {
    unsigned char head[64];
    DWORD got = file.read(file.file, 0, head, sizeof head);
    return formats::probeOggFlac(formats::ByteView(head, got));
}

bool hasFlacMagic(const BASS_FILE_ACCESS& file) {
    // "fLaC", perhaps after an ID3v2 tag that some tools put in front.
    unsigned char head[10];
    if (file.read(file.file, 0, head, 10) != 10) return false;
    QWORD at = 0;
    if (std::memcmp(head, "ID3", 3) == 0) {
        at = 10 + ((QWORD(head[6] & 0x7F) << 21) | (QWORD(head[7] & 0x7F) << 14) | (QWORD(head[8] & 0x7F) << 7) |
                   (head[9] & 0x7F));
        if (head[5] & 0x10) at += 10;
    }
    unsigned char magic[4];
    return file.read(file.file, at, magic, 4) == 4 && std::memcmp(magic, "fLaC", 4) == 0;
}

std::unique_ptr<plugin::PluginSource> openFlac(const BASS_FILE_ACCESS& file, DWORD) {
    bool inOgg = isOggFlac(file);
    if (!inOgg && !hasFlacMagic(file)) return nullptr;
    auto source = std::make_unique<FlacSource>(file, inOgg);
    if (!source->open()) return nullptr;
    return source;
}

void* CALLBACK open(const BASS_FILE_ACCESS* file, DWORD flags, BASS_SOURCE_FORMAT* format,
                    const BASS_SOURCE_FUNCS** funcs) {
    return plugin::openSource(openFlac, file, flags, format, funcs);
}

const BASS_PLUGIN_ENTRY kEntry = {BASS_PLUGIN_ABI, &kInfo, open};

}  // namespace

extern "C" const BASS_PLUGIN_ENTRY* WINAPI BASS_PluginEntry(void) { return &kEntry; }
