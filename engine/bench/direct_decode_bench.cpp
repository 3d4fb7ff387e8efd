// The decoding libraries the audio library and its plug-ins are built over, called
// directly, for scripts/bench.sh (not a test). Beside the library's own figure on the same
// file, in the same 32-bit process under Wine, it shows what the library's own code costs.
// MP4 has none: its decoders come without a reader of the container, which is ours.
//   direct_decode_bench FILE   decodes FILE whole to 16-bit samples with the library its
//                              kind needs, asked the way the audio library asks it, and
//                              prints "audio-seconds decode-seconds"; exit code 3 when no
//                              decoder here takes the file's kind
#include <windows.h>

#include <FLAC/stream_decoder.h>
#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>
#include <opusfile.h>
#include <vorbis/vorbisfile.h>
#include <wavpack/wavpack.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// As much as the library's benchmark asks of BASS_ChannelGetData at a time.
constexpr size_t kBufferBytes = 1 << 16;

double now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// Audio seconds decoded, or a negative value when the file could not be decoded.
using DecodeFile = double (*)(const char* path);

// libmpg123 reads a frame at a time: through the C library's buffered files, as the
// audio library reads through its own read-ahead, not a system call for each frame.
mpg123_ssize_t readMpeg(void* file, void* buffer, size_t length) {
    return mpg123_ssize_t(std::fread(buffer, 1, length, static_cast<FILE*>(file)));
}

off_t seekMpeg(void* file, off_t offset, int whence) {
    if (std::fseek(static_cast<FILE*>(file), offset, whence) != 0) return -1;
    return off_t(std::ftell(static_cast<FILE*>(file)));
}

double decodeMpeg(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return -1;
    mpg123_init();
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) {
        std::fclose(file);
        return -1;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0, encoding = 0;
    uint64_t bytes = 0;
    if (mpg123_replace_reader_handle(handle, readMpeg, seekMpeg, nullptr) == MPG123_OK &&
        mpg123_open_handle(handle, file) == MPG123_OK &&
        mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK) {
        std::vector<unsigned char> buffer(kBufferBytes);
        for (;;) {
            size_t got = 0;
            int result = mpg123_read(handle, buffer.data(), buffer.size(), &got);
            bytes += got;
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
        }
        mpg123_close(handle);
    }
    mpg123_delete(handle);
    std::fclose(file);
    return rate > 0 ? double(bytes) / (2.0 * channels * rate) : -1;
}

double decodeVorbis(const char* path) {
    OggVorbis_File file;
    if (ov_fopen(path, &file) != 0) return -1;
    const vorbis_info* info = ov_info(&file, -1);
    const double frameBytes = 2.0 * info->channels * info->rate;
    std::vector<char> buffer(kBufferBytes);
    uint64_t bytes = 0;
    for (;;) {
        int link = 0;
        long got = ov_read(&file, buffer.data(), int(buffer.size()), 0, 2, 1, &link);
        if (got == OV_HOLE) continue;
        if (got <= 0) break;
        bytes += uint64_t(got);
    }
    ov_clear(&file);
    return double(bytes) / frameBytes;
}

struct FlacOutput {
    std::vector<int16_t> samples;  // one frame's, interleaved, as the plug-in makes them
    uint64_t frames = 0;
    unsigned rate = 0;
};

FLAC__StreamDecoderWriteStatus onFlacFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                           const FLAC__int32* const samples[], void* data) {
    auto& out = *static_cast<FlacOutput*>(data);
    const unsigned channels = frame->header.channels, bits = frame->header.bits_per_sample;
    const unsigned blocksize = frame->header.blocksize;
    out.samples.resize(size_t(blocksize) * channels);
    int16_t* p = out.samples.data();
    for (unsigned i = 0; i < blocksize; ++i)
        for (unsigned c = 0; c < channels; ++c)
            *p++ = int16_t(bits >= 16 ? samples[c][i] >> (bits - 16) : samples[c][i] << (16 - bits));
    out.frames += blocksize;
    out.rate = frame->header.sample_rate;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void onFlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

double decodeFlac(const char* path) {
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    if (!decoder) return -1;
    FlacOutput out;
    bool done = FLAC__stream_decoder_init_file(decoder, path, onFlacFrame, nullptr, onFlacError, &out) ==
                    FLAC__STREAM_DECODER_INIT_STATUS_OK &&
                FLAC__stream_decoder_process_until_end_of_stream(decoder);
    FLAC__stream_decoder_delete(decoder);
    return done && out.rate ? double(out.frames) / out.rate : -1;
}

double decodeModule(const char* path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path, "rb")) {
        unsigned char chunk[1 << 16];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(file);
    }
    // The controls and render settings the library gives a module opened for decoding.
    const openmpt_module_initial_ctl ctls[] = {{"play.at_end", "stop"}, {"dither", "0"}, {nullptr, nullptr}};
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, ctls);
    if (!module) return -1;
    openmpt_module_set_repeat_count(module, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH, 0);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 8);
    constexpr int32_t kRate = 44100;
    constexpr size_t kChunkFrames = 1024;
    int16_t chunk[2 * kChunkFrames];
    uint64_t frames = 0;
    while (size_t got = openmpt_module_read_interleaved_stereo(module, kRate, kChunkFrames, chunk)) frames += got;
    openmpt_module_destroy(module);
    return double(frames) / kRate;
}

// Samples made but never read: the compiler must make them all the same.
void keep(const std::vector<int16_t>& samples) { asm volatile("" : : "g"(samples.data()) : "memory"); }

// Floats as 16-bit samples: rounded and clipped, as a player of them would.
int16_t floatTo16(float sample) {
    const float scaled = sample * 32768.0f;
    return int16_t(scaled >= 32767.0f ? 32767 : scaled <= -32768.0f ? -32768 : std::lrintf(scaled));
}

double decodeOpus(const char* path) {
    OggOpusFile* file = op_open_file(path, nullptr);
    if (!file) return -1;
    const int channels = op_channel_count(file, -1);
    std::vector<float> buffer(0x10000);
    std::vector<int16_t> samples(buffer.size());
    uint64_t frames = 0;
    for (;;) {
        int got = op_read_float(file, buffer.data(), int(buffer.size()), nullptr);
        if (got == OP_HOLE) continue;
        if (got <= 0) break;
        for (size_t i = 0; i < size_t(got) * channels; ++i) samples[i] = floatTo16(buffer[i]);
        keep(samples);
        frames += unsigned(got);
    }
    op_free(file);
    return double(frames) / 48000;
}

double decodeWavpack(const char* path) {
    char error[80] = {};
    WavpackContext* context = WavpackOpenFileInput(path, error, OPEN_NORMALIZE, 0);
    if (!context) return -1;
    const int channels = WavpackGetNumChannels(context), bits = WavpackGetBytesPerSample(context) * 8;
    const uint32_t rate = WavpackGetSampleRate(context);
    constexpr uint32_t kAsk = 4096;  // frames at a time, as the plug-in asks
    std::vector<int32_t> buffer(size_t(kAsk) * channels);
    std::vector<int16_t> samples(buffer.size());
    uint64_t frames = 0;
    while (uint32_t got = WavpackUnpackSamples(context, buffer.data(), kAsk)) {
        for (size_t i = 0; i < size_t(got) * channels; ++i)
            samples[i] = int16_t(bits >= 16 ? buffer[i] >> (bits - 16) : buffer[i] << (16 - bits));
        keep(samples);
        frames += got;
    }
    WavpackCloseFile(context);
    return rate ? double(frames) / rate : -1;
}

struct Kind {
    const char* extension;
    DecodeFile decode;
};

constexpr Kind kKinds[] = {
    {".mp3", decodeMpeg}, {".mp2", decodeMpeg}, {".mp1", decodeMpeg}, {".ogg", decodeVorbis},
    {".flac", decodeFlac}, {".opus", decodeOpus}, {".wv", decodeWavpack}, {".it", decodeModule}, {".xm", decodeModule}, {".s3m", decodeModule},
    {".mod", decodeModule}, {".mtm", decodeModule}, {".mo3", decodeModule},
};

DecodeFile decoderFor(const char* path) {
    const char* dot = std::strrchr(path, '.');
    for (const Kind& kind : kKinds)
        if (dot && _stricmp(dot, kind.extension) == 0) return kind.decode;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: direct_decode_bench FILE\n");
        return 2;
    }
    const DecodeFile decode = decoderFor(argv[1]);
    if (!decode) return 3;
    const double start = now();
    const double seconds = decode(argv[1]);
    const double elapsed = now() - start;
    if (seconds < 0) {
        std::fprintf(stderr, "cannot decode %s\n", argv[1]);
        return 1;
    }
    std::printf("%.3f %.4f\n", seconds, elapsed);
    return 0;
}
