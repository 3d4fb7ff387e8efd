// The FLAC plug-in: native FLAC files of 8 to 32 bits through libFLAC, as 16-bit samples,
// with the exact length from the stream information and sample-exact seeking.
#include <FLAC/stream_decoder.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bass.h"
#include "pcm/sample_convert.h"
#include "formats/sample_limits.h"
#include "platform/entry_barrier.h"
#include "src/all_bits.h"

namespace {

constexpr DWORD kFlacCtype = 0x10900;
constexpr unsigned kMaxChannels = 8;

const BASS_PLUGINFORM kFormats[] = {{kFlacCtype, "FLAC", "*.flac;*.fla"}};
const BASS_PLUGININFO kInfo = {0x02030000, 1, kFormats};

struct FlacSource {
    BASS_FILE_ACCESS file = {};
    QWORD offset = 0;
    FLAC__StreamDecoder* decoder = nullptr;
    unsigned channels = 0;
    unsigned bits = 0;
    unsigned rate = 0;
    QWORD totalFrames = 0;
    QWORD position = 0;         // frames delivered since the start
    bool failed = false;        // a frame that does not fit the stream's format
    bool atEnd = false;
    std::vector<int16_t> pending;  // decoded, not yet delivered
    size_t pendingOffset = 0;   // in samples

    ~FlacSource() {
        if (decoder) FLAC__stream_decoder_delete(decoder);
    }
};

FLAC__StreamDecoderReadStatus onRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    DWORD ask = *bytes > 0x100000 ? 0x100000 : DWORD(*bytes);
    DWORD got = s.file.read(s.file.file, s.offset, buffer, ask);
    s.offset += got;
    *bytes = got;
    return got ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderSeekStatus onSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    if (offset > s.file.size(s.file.file)) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    s.offset = offset;
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus onTell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
    *offset = static_cast<FlacSource*>(data)->offset;
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus onLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    *length = s.file.size(s.file.file);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool onEof(const FLAC__StreamDecoder*, void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    return s.offset >= s.file.size(s.file.file);
}

FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const samples[], void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    if (frame->header.channels != s.channels || frame->header.bits_per_sample != s.bits) {
        s.failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    size_t blocksize = frame->header.blocksize;
    size_t base = s.pending.size();
    // Called from inside libFLAC, whose C frames nothing may be thrown through.
    try {
        s.pending.resize(base + blocksize * s.channels);
    } catch (...) {
        s.failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    int16_t* out = s.pending.data() + base;
    for (size_t i = 0; i < blocksize; ++i)
        for (unsigned c = 0; c < s.channels; ++c)
            *out++ = engine::integerTo16(samples[c][i], s.bits);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
    auto& s = *static_cast<FlacSource*>(data);
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    s.channels = metadata->data.stream_info.channels;
    s.bits = metadata->data.stream_info.bits_per_sample;
    s.rate = metadata->data.stream_info.sample_rate;
    s.totalFrames = metadata->data.stream_info.total_samples;
}

void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {
    // A damaged frame is skipped by libFLAC; the stream goes on after it.
}

void dropPending(FlacSource& s) {
    s.pending.clear();
    s.pendingOffset = 0;
}

DWORD readFrames(FlacSource& s, short* out, DWORD frames) {
    // The stream information's count is the length announced: frames beyond it are not
    // delivered, so the length holds.
    if (s.totalFrames != kAllBits<QWORD> && frames > s.totalFrames - s.position)
        frames = DWORD(s.totalFrames - s.position);
    size_t wanted = size_t(frames) * s.channels;
    size_t done = 0;
    while (done < wanted && !s.atEnd) {
        if (s.pendingOffset == s.pending.size()) {
            dropPending(s);
            // One frame (or metadata block) at a time; the end of the stream or a frame
            // that does not fit ends the source.
            if (s.failed || FLAC__stream_decoder_get_state(s.decoder) == FLAC__STREAM_DECODER_END_OF_STREAM ||
                !FLAC__stream_decoder_process_single(s.decoder))
                s.atEnd = s.pending.empty();
            continue;
        }
        size_t take = s.pending.size() - s.pendingOffset;
        if (take > wanted - done) take = wanted - done;
        std::memcpy(out + done, s.pending.data() + s.pendingOffset, take * 2);
        s.pendingOffset += take;
        done += take;
    }
    s.position += done / s.channels;
    return DWORD(done / s.channels);
}

DWORD CALLBACK readFlac(void* source, short* out, DWORD frames) {
    return entryBarrier(DWORD(0), [&] { return readFrames(*static_cast<FlacSource*>(source), out, frames); });
}

BOOL seekFrame(FlacSource& s, QWORD frame) {
    if (frame > s.totalFrames) return FALSE;
    dropPending(s);
    s.atEnd = frame == s.totalFrames;  // libFLAC does not seek to the very end
    // The decoder hands over the frame that holds the target from the target on.
    if (!s.atEnd && !FLAC__stream_decoder_seek_absolute(s.decoder, frame)) {
        FLAC__stream_decoder_flush(s.decoder);
        dropPending(s);
        return FALSE;
    }
    s.position = frame;
    return TRUE;
}

BOOL CALLBACK seekFlac(void* source, QWORD frame) {
    return entryBarrier<BOOL>(FALSE, [&] { return seekFrame(*static_cast<FlacSource*>(source), frame); });
}

void CALLBACK closeFlac(void* source) { delete static_cast<FlacSource*>(source); }

const BASS_SOURCE_FUNCS kFuncs = {readFlac, seekFlac, closeFlac};

bool hasFlacMagic(const BASS_FILE_ACCESS* file) {
    // "fLaC", perhaps after an ID3v2 tag that some tools put in front.
    unsigned char head[10];
    if (file->read(file->file, 0, head, 10) != 10) return false;
    QWORD at = 0;
    if (std::memcmp(head, "ID3", 3) == 0) {
        at = 10 + ((QWORD(head[6] & 0x7F) << 21) | (QWORD(head[7] & 0x7F) << 14) |
                   (QWORD(head[8] & 0x7F) << 7) | (head[9] & 0x7F));
        if (head[5] & 0x10) at += 10;
    }
    unsigned char magic[4];
    return file->read(file->file, at, magic, 4) == 4 && std::memcmp(magic, "fLaC", 4) == 0;
}

void* openSource(const BASS_FILE_ACCESS* file, BASS_SOURCE_FORMAT* format, const BASS_SOURCE_FUNCS** funcs) {
    if (!file || !format || !funcs || !hasFlacMagic(file)) return nullptr;
    std::unique_ptr<FlacSource> s(new FlacSource);
    s->file = *file;
    s->decoder = FLAC__stream_decoder_new();
    bool ok = s->decoder &&
              FLAC__stream_decoder_init_stream(s->decoder, onRead, onSeek, onTell, onLength, onEof, onWrite,
                                               onMetadata, onError, s.get()) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
              FLAC__stream_decoder_process_until_end_of_metadata(s->decoder) && s->channels >= 1 &&
              s->channels <= kMaxChannels && s->bits >= 4 && s->bits <= 32 && s->rate > 0 &&
              s->rate <= formats::kMaxSampleRate;
    if (!ok) return nullptr;
    format->freq = s->rate;
    format->chans = s->channels;
    format->ctype = kFlacCtype;
    format->origres = s->bits;
    // A stream information block without a sample count leaves the length unknown.
    format->frames = s->totalFrames ? s->totalFrames : kAllBits<QWORD>;
    if (!s->totalFrames) s->totalFrames = kAllBits<QWORD>;
    *funcs = &kFuncs;
    return s.release();
}

void* CALLBACK openFlac(const BASS_FILE_ACCESS* file, DWORD, BASS_SOURCE_FORMAT* format,
                        const BASS_SOURCE_FUNCS** funcs) {
    return entryBarrier<void*>(nullptr, [&] { return openSource(file, format, funcs); });
}

const BASS_PLUGIN_ENTRY kEntry = {BASS_PLUGIN_ABI, &kInfo, openFlac};

}  // namespace

extern "C" const BASS_PLUGIN_ENTRY* WINAPI BASS_PluginEntry(void) { return &kEntry; }
