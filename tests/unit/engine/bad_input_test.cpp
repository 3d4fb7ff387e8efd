// Files that are not what they claim, broken, or changed while they play: a 0 handle and
// an error code, or a channel that ends where the data ends; never a crash or a hang. The
// next good file plays as ever.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine_test_support.h"
#include "formats/byte_view.h"
#include "formats/mpeg_frame.h"
#include "formats/ogg.h"
#include "src/engine.h"
#include "test_device.h"
#include "tests/support/temp_folder.h"

namespace {

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(random());
    return bytes;
}

// Little-endian 32 bits at offset.
void put32(std::string& bytes, size_t offset, uint32_t value) {
    // Lowest byte first: 0x7FFFFFF0 becomes F0 FF FF 7F. The four bytes must already exist, as
    // nothing is appended.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = char(value >> (8 * i));
}

size_t findTag(const std::string& bytes, const char* tag) { return bytes.find(tag); }

// `count` bytes of value, little-endian.
std::string le(uint32_t value, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += char(value >> (8 * i));
    return bytes;
}

// Writes the header fields as they are given, without checking them against each other, so a test
// can put good data behind an impossible header. The chunk sizes themselves are right. The format
// chunk carries the size of extra even when that is empty, so it is 18 bytes at least and the data
// of a plain file starts at byte 46.
std::string waveFile(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t bytesPerSecond, uint16_t blockAlign,
                     uint16_t bits, const std::string& extra, const std::string& data) {
    std::string fmt = le(tag, 2) + le(channels, 2) + le(rate, 4) + le(bytesPerSecond, 4) + le(blockAlign, 2) +
                      le(bits, 2) + le(uint32_t(extra.size()), 2) + extra;
    std::string body = "WAVEfmt " + le(uint32_t(fmt.size()), 4) + fmt + "data" + le(uint32_t(data.size()), 4) + data;
    return "RIFF" + le(uint32_t(body.size()), 4) + body;
}

// The extra bytes of an MS ADPCM header: samples per block and the seven standard pairs.
std::string msAdpcmExtra(uint16_t samplesPerBlock) {
    // 32 bytes in all: the samples per block, the number of pairs, 7, and fourteen 16-bit
    // coefficients; a negative one is stored in two's complement, -256 as 00 FF.
    std::string extra = le(samplesPerBlock, 2) + le(7, 2);
    for (int coefficient : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232})
        extra += le(uint32_t(coefficient), 2);
    return extra;
}

// Makes the CRC of the Ogg page that holds byte `at` right again, after a change there.
void refreshOggCrc(std::string& bytes, size_t at) {
    size_t page = bytes.rfind("OggS", at);
    size_t segments = uint8_t(bytes[page + 26]);
    // A page is 27 fixed bytes, one size byte for each segment, and the segments: with two
    // segments of 255 and 10 bytes that is 27 + 2 + 265 = 294.
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += uint8_t(bytes[page + 27 + i]);
    // The checksum is computed with its own field set to zero, so the old value has to go first.
    put32(bytes, page + 22, 0);
    put32(bytes, page + 22, formats::oggPageCrc(formats::ByteView(bytes.data() + page, size)));
}

// A source of no samples that counts how often it was closed.
int closedSources = 0;
DWORD CALLBACK readNothing(void*, short*, DWORD) { return 0; }
BOOL CALLBACK seekAnywhere(void*, QWORD) { return TRUE; }
void CALLBACK countClose(void*) { ++closedSources; }

struct Mangled {
    const char* name;  // the file name it gets, extension included
    std::string bytes;
};

// Complete MPEG frames in bytes, from the first sync on.
size_t wholeMpegFrames(const std::string& bytes) {
    size_t count = 0, at = bytes.find('\xFF');
    formats::MpegFrameHeader header;
    // The order of the tests matters: four bytes must be left before the header is parsed, and the
    // frame length is valid only after parsing. A frame that runs past the end is not counted.
    while (at + 4 <= bytes.size() && formats::parseMpegFrameHeader(formats::ByteView(bytes.data() + at, 4), header) &&
           at + header.frameLength <= bytes.size()) {
        ++count;
        at += header.frameLength;
    }
    return count;
}

// The frames the MP3 fixtures' encoder and decoder put before the music (576 + 529),
// which the encoder's header tells a decoder to skip.
constexpr size_t kMpegEncoderDelay = 1105;

// Whether samples begin as reference does (its first thousand, or all there are).
bool beginsAs(const std::vector<int16_t>& samples, const std::vector<int16_t>& reference) {
    const size_t count = std::min({samples.size(), reference.size(), size_t(1000)});
    for (size_t i = 0; i < count; ++i)
        if (std::abs(samples[i] - reference[i]) > 1) return false;
    return true;
}

// Where the samples of a PCM file start: after "data" and its size, or after "SSND",
// its size, offset and block size.
size_t pcmDataStart(const std::string& bytes) {
    const size_t data = bytes.find("data");
    if (data != std::string::npos && bytes.compare(0, 4, "RIFF") == 0) return data + 8;
    return bytes.find("SSND") + 16;
}

class EngineBadInput : public EngineTest {
protected:
    // Opens a file both ways and, when something opened, decodes it all: a prescanned
    // stream delivers exactly its length (at most, where a plug-in's prescan is not
    // exact). The stream's samples, empty when none opened.
    std::vector<int16_t> expectHandled(const std::string& path, bool exactLength = true) {
        std::vector<int16_t> streamSamples;
        // The first pass opens the file as a stream, the second as a module; being refused by one
        // or both is fine as long as an error code is set.
        for (int music = 0; music < 2; ++music) {
            DWORD channel = music ? BASS_MusicLoad(FALSE, path.c_str(), 0, 0, BASS_MUSIC_DECODE | BASS_MUSIC_PRESCAN, 0)
                                  : BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
            if (channel == 0) {
                EXPECT_NE(BASS_ErrorGetCode(), BASS_OK);
                continue;
            }
            QWORD length = BASS_ChannelGetLength(channel);
            std::vector<int16_t> samples = decodeAll(channel);
            // QWORD(-1) stands for a length that could not be had; the samples are then decoded
            // but not counted.
            if (length != QWORD(-1)) {
                // Lengths are in bytes and samples have two each: a length of 4,000 asks for
                // exactly 2,000 samples from a stream and for no more than that from a module.
                if (music || !exactLength) {
                    EXPECT_LE(samples.size() * 2, length);
                } else {
                    EXPECT_EQ(samples.size() * 2, length);
                }
            }
            if (!music) streamSamples = std::move(samples);
            music ? BASS_MusicFree(channel) : BASS_StreamFree(channel);
        }
        return streamSamples;
    }
    void expectGoodFilesStillPlay() {
        // Decoding a known MP3 against its reference, within 1 for each sample, shows that the
        // files before it left the engine in order; for the module, opening is enough.
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture("engine_cbr.mp3").c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_NE(stream, 0u);
        EXPECT_EQ(compareSamples(decodeAll(stream), readSamples(fixture("engine_cbr.mp3.raw")), 1), "");
        BASS_StreamFree(stream);
        HMUSIC music = BASS_MusicLoad(FALSE, fixture("engine_song.xm").c_str(), 0, 0, BASS_MUSIC_DECODE, 0);
        EXPECT_NE(music, 0u);
        BASS_MusicFree(music);
    }
    TempFolder folder_;
};

}  // namespace

TEST_F(EngineBadInput, NoFileRandomBytesAndEmptyFilesAreRefused) {
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, folder_.file("missing.mp3").c_str(), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    EXPECT_EQ(BASS_MusicLoad(FALSE, folder_.file("missing.it").c_str(), 0, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, folder_.file("").c_str(), 0, 0, 0), 0u);  // a folder

    const char* extensions[] = {"mp3", "mp2", "ogg", "wav", "aiff", "mod", "s3m", "xm", "it", "mtm", "mo3", "flac"};
    unsigned seed = 1;
    for (const char* extension : extensions) {
        for (size_t size : {size_t(0), size_t(1), size_t(3000), size_t(200000)}) {
            SCOPED_TRACE(std::string(extension) + " " + std::to_string(size));
            std::string name = std::string("junk.") + extension;
            // The seed goes up with each file, which gives new bytes each time and the same ones
            // on every run.
            folder_.write(name.c_str(), randomBytes(size, seed++));
            std::string path = folder_.file(name.c_str());
            EXPECT_EQ(BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0), 0u);
            EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
            EXPECT_EQ(BASS_MusicLoad(FALSE, path.c_str(), 0, 0, 0, 0), 0u);
            EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
        }
    }
    expectGoodFilesStillPlay();
}

TEST_F(EngineBadInput, TruncatedFilesEndWhereTheirDataEnds) {
    const char* files[] = {"engine_pcm16.wav", "engine_pcm24.aiff", "engine_ima.wav", "engine_cbr.mp3",
                           "engine_vbr.mp3",   "engine_q5.ogg",     "engine_chained.ogg", "engine_song.mod",
                           "engine_song.s3m",  "engine_song.xm",    "engine_song.it",  "engine_song.mtm",
                           "engine_song.mo3"};
    // Their reference decodes, and what a frame of each holds: PCM gives every whole
    // frame before the cut, MPEG every whole frame but the decoder's first and last.
    struct Reference {
        const char* file;
        size_t frameBytes;  // PCM; 0 for MPEG
        unsigned channels;
    };
    const Reference references[] = {
        {"engine_pcm16.wav", 4, 2}, {"engine_pcm24.aiff", 6, 2}, {"engine_cbr.mp3", 0, 2}, {"engine_vbr.mp3", 0, 2}};
    for (const char* file : files) {
        std::string whole = readBytes(fixture(file));
        const Reference* reference = nullptr;
        for (const Reference& r : references)
            if (std::strcmp(r.file, file) == 0) reference = &r;
        const std::vector<int16_t> decoded = reference ? readSamples(fixture(file) + ".raw") : std::vector<int16_t>();
        for (double part : {0.003, 0.2, 0.5, 0.97}) {
            SCOPED_TRACE(std::string(file) + " cut at " + std::to_string(part));
            std::string name = std::string("cut_") + file;
            const std::string cut = whole.substr(0, size_t(whole.size() * part));
            folder_.write(name.c_str(), cut);
            const std::vector<int16_t> samples = expectHandled(folder_.file(name.c_str()));
            if (!reference) continue;
            // A cut MP3 is no longer what its encoder's header describes: its delay is
            // then heard rather than skipped.
            const size_t delay = reference->frameBytes ? 0 : kMpegEncoderDelay * reference->channels;
            // Works on a copy, as the count below needs all samples. In stereo the delay is 1,105
            // * 2 = 2,210 values, and it is cut off only when the start does not match the
            // reference, so a decode that did skip it stays whole.
            std::vector<int16_t> heard = samples;
            if (delay && heard.size() > delay && !beginsAs(heard, decoded))
                heard.erase(heard.begin(), heard.begin() + delay);
            ASSERT_LE(heard.size(), decoded.size());
            const std::vector<int16_t> before(decoded.begin(), decoded.begin() + heard.size());
            EXPECT_EQ(compareSamples(heard, before, 1), "") << "the reference up to the cut";
            size_t least;
            if (reference->frameBytes) {
                // The start is looked up in the whole file, because the cut may fall before the
                // data tag.
                const size_t start = pcmDataStart(whole);
                // Integer division drops a broken last frame: 10 bytes of 4-byte stereo frames
                // give 2 frames and 4 samples. A cut inside the header gives 0 instead of a
                // wrapped difference.
                least = cut.size() > start ? (cut.size() - start) / reference->frameBytes * reference->channels : 0;
                EXPECT_EQ(samples.size(), least) << "every whole frame before the cut";
            } else {
                const size_t frames = wholeMpegFrames(cut);
                // Three frames are allowed for loss at the ends, so 10 whole frames ask for at
                // least 7 * 1,152 * 2 = 16,128 samples in stereo; the check also keeps the
                // subtraction from wrapping.
                least = frames > 3 ? (frames - 3) * 1152 * reference->channels : 0;
                EXPECT_GE(samples.size(), least) << frames << " whole frames before the cut";
            }
        }
    }
    // Cut in its samples, a wave file gives exactly the samples before the cut.
    std::string wave = readBytes(fixture("engine_pcm16.wav"));
    // A 44-byte header, 10,000 frames of 4 bytes, and 3 bytes of the next frame, which must not be
    // heard.
    folder_.write("half.wav", wave.substr(0, 44 + 10000 * 4 + 3));
    HSTREAM stream = BASS_StreamCreateFile(FALSE, folder_.file("half.wav").c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(stream, 0u);
    std::vector<int16_t> expected = readSamples(fixture("engine_pcm16.wav.raw"));
    expected.resize(10000 * 2);
    EXPECT_EQ(compareSamples(decodeAll(stream), expected, 0), "");
    BASS_StreamFree(stream);
    expectGoodFilesStillPlay();
}

TEST_F(EngineBadInput, SizesThatLieAreHeldToTheFile) {
    std::string wave = readBytes(fixture("engine_pcm16.wav"));
    std::string aiff = readBytes(fixture("engine_pcm16.aiff"));
    std::string mp3 = readBytes(fixture("engine_vbr.mp3"));
    std::string flac = readBytes(fixture("engine_16.flac"));
    std::vector<Mangled> cases;
    {
        std::string bytes = wave;
        put32(bytes, findTag(bytes, "data") + 4, 0x7FFFFFF0);  // data far beyond the file
        put32(bytes, 4, 0xFFFFFFF0);
        cases.push_back({"data_size.wav", bytes});
    }
    {
        std::string bytes = wave;
        put32(bytes, findTag(bytes, "fmt ") + 4, 0xFFFFFF00);  // a format chunk of 4 GB
        cases.push_back({"fmt_size.wav", bytes});
    }
    {
        std::string bytes = wave;
        // The chunk's content begins 8 bytes after its tag; the channel count follows the 2-byte
        // format tag.
        size_t fmt = findTag(bytes, "fmt ") + 8;
        bytes[fmt + 2] = char(0xFF);  // 65,535 channels
        bytes[fmt + 3] = char(0xFF);
        cases.push_back({"channels.wav", bytes});
    }
    {
        std::string bytes = aiff;
        size_t comm = findTag(bytes, "COMM") + 8;
        for (int i = 2; i < 6; ++i) bytes[comm + i] = char(0xFF);  // 4 billion frames
        cases.push_back({"frames.aiff", bytes});
    }
    {
        std::string bytes = mp3;
        // The header frame is tagged Xing or Info; 4 bytes of tag and 4 of flags come before the
        // frame count, hence 8 to 11 below.
        size_t xing = findTag(bytes, "Xing");
        if (xing == std::string::npos) xing = findTag(bytes, "Info");
        ASSERT_NE(xing, std::string::npos);
        for (int i = 8; i < 12; ++i) bytes[xing + i] = char(0xFF);  // frame count
        cases.push_back({"frames.mp3", bytes});
    }
    {
        std::string bytes = flac;
        // The count is 36 bits: the low half of byte 21 and bytes 22 to 25. The upper half of byte
        // 21 belongs to the sample size, which a 16-bit file stores as 15, so those four bits are
        // ones already.
        for (int i = 21; i < 26; ++i) bytes[i] = char(0xFF);  // total samples in STREAMINFO
        cases.push_back({"samples.flac", bytes});
    }
    ASSERT_NE(BASS_PluginLoad(shipped("bass_plugin\\bassflac.dll").c_str(), 0), 0u);
    for (const Mangled& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.write(c.name, c.bytes);
        std::string path = folder_.file(c.name);
        // The FLAC plug-in's prescan keeps the count its header claims.
        expectHandled(path, std::strcmp(c.name, "samples.flac") != 0);
        // Without prescan too: the length may be the header's, the samples are the file's.
        HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
        if (stream) {
            // A ceiling set by the real file size: 1,000 bytes may give up to 12,000 samples, so a
            // decode that followed a claim of billions would fail here.
            EXPECT_LE(decodeAll(stream).size(), c.bytes.size() * 12);
            BASS_StreamFree(stream);
        }
    }
    expectGoodFilesStillPlay();
}

TEST_F(EngineBadInput, AVorbisSetupHeaderWithAByteChangedIsRefusedOrDecodes) {
    for (const char* file : {"engine_q5.ogg", "engine_mono.ogg"}) {
        std::string whole = readBytes(fixture(file));
        // A Vorbis setup header is the packet that starts with the byte 5 and the word vorbis; the
        // offsets below count from there.
        size_t setup = findTag(whole, "\x05vorbis");
        ASSERT_NE(setup, std::string::npos);
        for (size_t into : {20, 50, 100, 200, 400, 1000}) {
            SCOPED_TRACE(std::string(file) + " byte " + std::to_string(into));
            std::string bytes = whole;
            bytes[setup + into] = char(~bytes[setup + into]);
            // With the old checksum the whole page would count as damaged, and the changed setup
            // data would not be what is tested.
            refreshOggCrc(bytes, setup + into);
            folder_.write("setup.ogg", bytes);
            HSTREAM stream = BASS_StreamCreateFile(FALSE, folder_.file("setup.ogg").c_str(), 0, 0,
                                                   BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
            if (stream == 0) {
                EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
                continue;
            }
            // A stream that opens decodes, after a seek too.
            char piece[4000];
            EXPECT_NE(BASS_ChannelGetData(stream, piece, sizeof piece), DWORD(-1));
            // Positions are in bytes. The seek has to succeed and the decode after it must not
            // report an error, though nothing is asked of the sound.
            EXPECT_TRUE(BASS_ChannelSetPosition(stream, 4000));
            EXPECT_NE(BASS_ChannelGetData(stream, piece, sizeof piece), DWORD(-1));
            BASS_StreamFree(stream);
        }
    }
    expectGoodFilesStillPlay();
}

TEST_F(EngineBadInput, CompressedWaveHeadersTheSystemCodecWouldDivideByAreRefused) {
    const std::string noise = randomBytes(30000, 7);
    const std::string mp3 = readBytes(fixture("engine_cbr.mp3")).substr(0, 60000);
    const std::string mp2 = readBytes(fixture("engine_layer2.mp2")).substr(0, 60000);
    // MPEGLAYER3WAVEFORMAT and MPEG1WAVEFORMAT extras, as encoders write them.
    const std::string layer3 = le(1, 2) + le(2, 4) + le(417, 2) + le(1, 2) + le(1393, 2);
    // Layer, bit rate, mode, mode extension, emphasis and flags, then 8 bytes of time stamp: 22
    // bytes, while the Layer III extras above are 12.
    const std::string layer2 = le(2, 2) + le(192000, 4) + le(1, 2) + le(0, 2) + le(1, 2) + le(0, 2) + le(0, 8);
    // An MS ADPCM block opens with 7 bytes for each channel, so blocks of 3 and 5 in mono, or 11
    // in stereo, which needs 14, cannot even hold their header. The MPEG cases keep good frames
    // behind an absurd byte rate, and these must open, as plain MPEG streams.
    struct Case {
        const char* what;
        std::string bytes;
        DWORD ctype;  // 0: refused; the MPEG reader may still find the frames inside
    } cases[] = {
        {"ms adpcm mono, blocks of 3", waveFile(2, 1, 22050, 11000, 3, 4, msAdpcmExtra(500), noise), 0},
        {"ms adpcm mono, blocks of 5", waveFile(2, 1, 22050, 11000, 5, 4, msAdpcmExtra(500), noise), 0},
        {"ms adpcm stereo, blocks of 11", waveFile(2, 2, 22050, 22000, 11, 4, msAdpcmExtra(500), noise), 0},
        {"ms adpcm, 0 samples a block", waveFile(2, 2, 22050, 22311, 512, 4, msAdpcmExtra(0), noise), 0},
        {"mp3, 0 bytes a second", waveFile(0x55, 2, 44100, 0, 1, 0, layer3, mp3), BASS_CTYPE_STREAM_MP3},
        {"mp3, 30 bytes a second", waveFile(0x55, 2, 44100, 30, 1, 0, layer3, mp3), BASS_CTYPE_STREAM_MP3},
        {"mp2, 2 bytes a second", waveFile(0x50, 2, 44100, 2, 1, 0, layer2, mp2), BASS_CTYPE_STREAM_MP2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder_.write("codec.wav", c.bytes);
        HSTREAM stream = BASS_StreamCreateFile(FALSE, folder_.file("codec.wav").c_str(), 0, 0,
                                               BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
        if (stream == 0) {
            // Both outcomes are checked against ctype: a refusal is right only where it is 0, and
            // a stream that opens must report exactly that type.
            EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
            EXPECT_EQ(c.ctype, 0u);
            continue;
        }
        BASS_CHANNELINFO info = {};
        BASS_ChannelGetInfo(stream, &info);
        EXPECT_EQ(info.ctype, c.ctype);
        BASS_StreamFree(stream);
    }
    expectGoodFilesStillPlay();
}

TEST_F(EngineBadInput, RatesAbove384000AndMoreThan32ChannelsAreRefused) {
    // The first case sits on both limits at once and must play; the others go over one of them,
    // two by the smallest step.
    struct Case {
        uint32_t rate;
        uint16_t channels;
        bool plays;
    } cases[] = {{384000, 32, true}, {384001, 2, false}, {4000000000u, 2, false}, {44100, 33, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        uint16_t frame = uint16_t(2 * c.channels);
        // 32 channels make frames of 64 bytes, so the 6,400 zero bytes are 100 frames. For
        // 4,000,000,000 Hz the byte rate wraps in 32 bits to 3,115,098,112; the rate itself is
        // what has to be refused.
        folder_.write("format.wav", waveFile(1, c.channels, c.rate, c.rate * frame, frame, 16, "", std::string(64 * 100, '\0')));
        HSTREAM stream = BASS_StreamCreateFile(FALSE, folder_.file("format.wav").c_str(), 0, 0, BASS_STREAM_DECODE);
        EXPECT_EQ(stream != 0, c.plays);
        if (!c.plays) {
            EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
        }
        BASS_StreamFree(stream);
    }
    // What a plug-in or an add-on hands over is held to the same.
    closedSources = 0;
    const BASS_SOURCE_FUNCS funcs = {readNothing, seekAnywhere, countClose};
    const BASS_SOURCE_FORMAT format = {384001, 2, BASS_CTYPE_STREAM_CD, 16, 1000};
    EXPECT_EQ(BASS_StreamCreateSource(nullptr, &funcs, &format, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FORMAT);
    // The call takes over the source even when it refuses it: the source is closed once, and the
    // caller must not close it again.
    EXPECT_EQ(closedSources, 1);
}

TEST_F(EngineBadInput, ASourceWithoutReadOrSeekIsClosedAtOnce) {
    const BASS_SOURCE_FORMAT format = {44100, 2, BASS_CTYPE_STREAM_CD, 16, 1000};
    const BASS_SOURCE_FUNCS incomplete[] = {{nullptr, seekAnywhere, countClose}, {readNothing, nullptr, countClose}};
    closedSources = 0;
    for (const BASS_SOURCE_FUNCS& funcs : incomplete) {
        EXPECT_EQ(BASS_StreamCreateSource(nullptr, &funcs, &format, BASS_STREAM_DECODE), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FORMAT);
    }
    EXPECT_EQ(closedSources, 2);
}

TEST_F(EngineBadInput, AModuleTooLargeToHoldTwiceIsNotReadWhole) {
    std::string song = readBytes(fixture("engine_song.xm"));
    // Padded with zeros to 64 MB and one byte, 67,108,865 in all. The song at the front is good,
    // so the size alone is the reason for the error, which is one of memory and not of format.
    folder_.write("huge.xm", song + std::string((64u << 20) + 1 - song.size(), '\0'));
    EXPECT_EQ(BASS_MusicLoad(FALSE, folder_.file("huge.xm").c_str(), 0, 0, BASS_MUSIC_DECODE, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_MEM);
}

TEST(EngineBarrier, WhatIsThrownInsideIsAFailedCall) {
    engine::Engine::instance().setOutputFactory(
        [](int) -> std::unique_ptr<engine::OutputDevice> { throw std::bad_alloc(); });
    EXPECT_FALSE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_MEM);
    // Null takes the throwing factory away again; the start that follows must work, so the failed
    // one may not leave the engine half set up.
    engine::Engine::instance().setOutputFactory(nullptr);
    EXPECT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    EXPECT_TRUE(BASS_Free());
}

namespace {

class EngineChangedWhilePlaying : public EngineTest {
protected:
    // The test device is put in place before the base class sets up, and TearDown takes it away
    // after the base class has finished, so it is there for the whole of both.
    void SetUp() override {
        device_ = std::make_shared<TestDeviceState>();
        // Playback moves on when the test asks with hearUpTo or playTo, so the file can be changed
        // at a known point of the sound.
        device_->playsAtOnce = false;
        useTestDevice(device_);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        useTestDevice(nullptr);
    }
    std::shared_ptr<TestDeviceState> device_;
    TempFolder folder_;
};

}  // namespace

TEST_F(EngineChangedWhilePlaying, ACutOrRemovedFileEndsTheChannelAndItsSyncFires) {
    enum { cut, removed } const ways[] = {cut, removed};
    for (auto way : ways) {
        SCOPED_TRACE(int(way));
        const char* name = way == cut ? "cut.wav" : "removed.wav";
        folder_.write(name, readBytes(fixture("engine_pcm16.wav")));
        std::string path = folder_.file(name);
        HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        ASSERT_NE(stream, 0u);
        BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 0);
        // Counted before playing, so that a message of the first pass does not pass for one of the
        // second.
        int ends = endMessages();
        ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
        ASSERT_TRUE(device_->hearUpTo(device_->playedFrames() + 2000));
        if (way == cut) {
            // The engine has the file open, so this handle has to share reading, writing and
            // deleting with it.
            HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            SetFilePointer(file, 44 + 20000 * 4, nullptr, FILE_BEGIN);
            ASSERT_TRUE(SetEndOfFile(file));
            CloseHandle(file);
        } else {
            // Deleting takes away the name, while the data stays readable through the engine's
            // open handle, so this channel plays to its real end.
            ASSERT_TRUE(DeleteFileA(path.c_str()));
        }
        EXPECT_TRUE(waitFor([&] {
            // Asks for more than there is in each round, so the device plays on to the end;
            // exactly one new end message must arrive within 10 seconds.
            device_->playTo(~0ull);
            return endMessages() == ends + 1;
        }, 10000));
        QWORD position = BASS_ChannelGetPosition(stream);
        // In bytes: the cut file ends at 20,000 * 4 = 80,000, the removed one at its full 44,100 *
        // 4 = 176,400.
        EXPECT_EQ(position, way == cut ? 20000u * 4 : 44100u * 4);
        BASS_StreamFree(stream);
    }
}
