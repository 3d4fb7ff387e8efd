// The Opus, MP4 and WavPack plug-ins, loaded from the shipped folder: what they announce,
// their files decoded as the reference decoders decode them (gapless: no encoder delay or
// padding in the samples or the length), exact seeks, each taking only its own files,
// damaged files handled, and an Opus header's output gain applied.

#include <cmath>
#include <cstdlib>
#include <random>

#include "engine_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

// What a plug-in has to announce, in this order: the test compares the formats position by
// position.
struct PluginCase {
    const char* dll;
    std::vector<std::pair<const char*, const char*>> formats;  // name, extensions
};

const PluginCase kPlugins[] = {
    {"bass_plugin\\bassflac.dll", {{"FLAC", "*.flac;*.fla;*.oga"}}},
    {"bass_plugin\\bassopus.dll", {{"Opus", "*.opus"}}},
    {"bass_plugin\\bassmp4.dll",
     {{"AAC", "*.m4a;*.m4b"}, {"Apple Lossless", "*.m4a"}, {"FLAC (MP4)", "*.m4a"}, {"Opus (MP4)", "*.m4a"}}},
    {"bass_plugin\\basswv.dll", {{"WavPack", "*.wv"}}},
};

struct FileCase {
    const char* file;
    const char* dll;
    DWORD freq;
    DWORD chans;
    DWORD origres;
    int format;     // which of the plug-in's announced formats
    int tolerance;  // the lossy codecs' floating-point maths differs by a unit at most
    bool converges; // after a seek the decoder (or DSD's decimation filter) converges on the samples rather than repeats them
};

const FileCase kFiles[] = {
    {"engine_stereo.opus", "bassopus", 48000, 2, 0, 0, 1, true},
    {"engine_mono.opus", "bassopus", 48000, 1, 0, 0, 1, true},
    {"engine_6ch.opus", "bassopus", 48000, 6, 0, 0, 1, true},
    {"engine_chained.opus", "bassopus", 48000, 2, 0, 0, 1, true},
    {"engine_opus.ogg", "bassopus", 48000, 2, 0, 0, 1, true},
    {"engine_aac.m4a", "bassmp4", 44100, 2, 0, 0, 1, false},
    {"engine_aac_mono.m4a", "bassmp4", 22050, 1, 0, 0, 1, false},
    {"engine_aac_faststart.m4a", "bassmp4", 44100, 2, 0, 0, 1, false},
    {"engine_alac16.m4a", "bassmp4", 44100, 2, 16, 1, 0, false},
    {"engine_alac24.m4a", "bassmp4", 48000, 2, 24, 1, 0, false},
    {"engine_16.wv", "basswv", 44100, 2, 16, 0, 0, false},
    {"engine_24.wv", "basswv", 96000, 2, 24, 0, 0, false},
    {"engine_8.wv", "basswv", 11025, 1, 8, 0, 0, false},
    {"engine_float.wv", "basswv", 44100, 2, 32, 0, 0, false},
    {"engine_hybrid.wv", "basswv", 44100, 2, 16, 0, 0, false},
    {"containers_flac.oga", "bassflac", 44100, 2, 16, 0, 0, false},
    {"containers_flac.m4a", "bassmp4", 44100, 2, 16, 2, 0, false},
    {"containers_opus.m4a", "bassmp4", 48000, 2, 0, 3, 1, true},
    {"containers_dsd.wv", "basswv", 352800, 2, 24, 0, 1, true},
};

// Opus decoders converge on the samples after a seek instead of repeating those of a
// decode from the start: what follows a seek must line up with the reference there (no
// other offset fits better) and stay close to it.
std::string lineUp(const std::vector<int16_t>& piece, const std::vector<int16_t>& expected, size_t frame,
                   unsigned chans) {
    // Adds up the differences between the piece and the reference moved by offset frames. Moving
    // by whole frames keeps left against left: in stereo, an offset of -1 is two samples back. A
    // place outside the reference costs 65536, more than two 16-bit samples can differ, so sliding
    // off an end never makes a better fit.
    auto distance = [&](long offset) {
        double sum = 0;
        for (size_t i = 0; i < piece.size(); ++i) {
            long at = long(frame * chans + i) + offset * long(chans);
            sum += at >= 0 && size_t(at) < expected.size() ? std::abs(piece[i] - expected[size_t(at)]) : 65536;
        }
        return sum;
    };
    // level is the loudness of the reference over the same stretch, which makes the limit below
    // relative. The loop reads the reference without a check, so frame plus the length of the
    // piece must lie within it.
    double here = distance(0), level = 0;
    for (size_t i = 0; i < piece.size(); ++i) level += std::abs(expected[frame * chans + i]);
    // Tries up to 32 frames each way. A tie counts as a failure too, since the right place must be
    // the single best; a stretch of pure silence would therefore not pass.
    for (long offset = -32; offset <= 32; ++offset)
        if (offset && distance(offset) <= here) return "offset " + std::to_string(offset) + " fits as well";
    // The differences may come to 15 percent of the loudness: for a level of 1000000, up to
    // 150000.
    if (here > level * 0.15) return "too far from the reference: " + std::to_string(here / level);
    return "";
}

std::string pluginPath(const char* dll) { return shipped(std::string("bass_plugin\\") + dll + ".dll"); }

class EnginePluginFormats : public EngineTest {
protected:
    // Loads a plug-in the first time it is asked for and returns the same handle after that, so a
    // test can call it for each file. The names are compared by content, as the stored one is a
    // std::string. A failure is reported by EXPECT, because a function with a result cannot use
    // ASSERT.
    HPLUGIN load(const char* dll) {
        for (auto& [name, handle] : loaded_)
            if (name == dll) return handle;
        HPLUGIN handle = BASS_PluginLoad(pluginPath(dll).c_str(), 0);
        EXPECT_NE(handle, 0u) << dll << " " << BASS_ErrorGetCode();
        loaded_.emplace_back(dll, handle);
        return handle;
    }
    // Includes the FLAC plug-in, which no entry of kFiles uses but the test with misleading names
    // does.
    void loadAll() {
        for (const char* dll : {"bassflac", "bassopus", "bassmp4", "basswv"}) load(dll);
    }

private:
    std::vector<std::pair<std::string, HPLUGIN>> loaded_;
};

}  // namespace

TEST_F(EnginePluginFormats, EachPluginAnnouncesItsFormatsUnderCodesOfTheirOwn) {
    std::vector<DWORD> codes;
    for (const PluginCase& p : kPlugins) {
        SCOPED_TRACE(p.dll);
        HPLUGIN plugin = BASS_PluginLoad(shipped(p.dll).c_str(), 0);
        ASSERT_NE(plugin, 0u) << BASS_ErrorGetCode();
        const BASS_PLUGININFO* info = BASS_PluginGetInfo(plugin);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->version >> 16, 0x0203u);
        ASSERT_EQ(info->formatc, p.formats.size());
        for (size_t i = 0; i < p.formats.size(); ++i) {
            EXPECT_STREQ(info->formats[i].name, p.formats[i].first);
            EXPECT_STREQ(info->formats[i].exts, p.formats[i].second);
            // Collected across all the plug-ins, because codes must differ between them and not
            // just within one.
            codes.push_back(info->formats[i].ctype);
        }
    }
    // None of the library's codes, none the player treats apart, and no two alike.
    for (DWORD taken : {0x10002u, 0x10003u, 0x10004u, 0x10005u, 0x10006u, 0x10200u, 0x10D00u, 0x100u})
        codes.push_back(taken);
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i] & 0x60000u, 0u) << std::hex << codes[i];  // neither the WAVE nor the music bit
        // Starting at i + 1 compares each pair once: five announced codes and eight taken ones
        // make 78 pairs.
        for (size_t j = i + 1; j < codes.size(); ++j) EXPECT_NE(codes[i], codes[j]);
    }
}

TEST_F(EnginePluginFormats, FilesDecodeAsTheReferenceDecodersDecodeThem) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.file);
        // Plug-ins loaded for earlier files stay loaded, so later files are also offered to
        // decoders that must decline them.
        HPLUGIN plugin = load(c.dll);
        std::vector<int16_t> expected = readSamples(fixture(c.file) + ".raw");
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        BASS_CHANNELINFO info = {};
        ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
        // The type is the one the plug-in itself announced, so the test fixes no number for it.
        EXPECT_EQ(info.ctype, BASS_PluginGetInfo(plugin)->formats[c.format].ctype);
        EXPECT_EQ(info.plugin, plugin);
        EXPECT_EQ(info.freq, c.freq);
        EXPECT_EQ(info.chans, c.chans);
        EXPECT_EQ(info.origres, c.origres);
        // The references hold exactly the source's samples: the length is gapless too.
        EXPECT_EQ(BASS_ChannelGetLength(stream), expected.size() * 2);
        EXPECT_EQ(compareSamples(decodeAll(stream), expected, c.tolerance), "");
        // The reference holds samples of all the channels, so dividing gives frames, the unit of
        // the seeks below.
        const size_t frames = expected.size() / c.chans;
        // The channel has just been decoded to its end, so the first seek goes back from there.
        // The others go further back, almost to the start, and then to the last 1000 frames, the
        // latest place from which a full piece can be read.
        for (size_t frame : {frames / 2 + 3, frames / 7, size_t(5), frames - 1000}) {
            SCOPED_TRACE(frame);
            // Positions are bytes: in a six-channel file, frame 5 is 5 * 6 * 2 = 60.
            ASSERT_TRUE(BASS_ChannelSetPosition(stream, QWORD(frame) * c.chans * 2));
            std::vector<int16_t> piece(1000 * c.chans);
            ASSERT_EQ(BASS_ChannelGetData(stream, piece.data(), DWORD(piece.size() * 2)), piece.size() * 2);
            if (c.converges) {
                EXPECT_EQ(lineUp(piece, expected, frame, c.chans), "");
            } else {
                std::vector<int16_t> there(expected.begin() + frame * c.chans, expected.begin() + (frame + 1000) * c.chans);
                EXPECT_EQ(compareSamples(piece, there, c.tolerance), "");
            }
        }
        EXPECT_TRUE(BASS_ChannelSetPosition(stream, QWORD(frames) * c.chans * 2));  // the very end
        // Seeking to the end is allowed, and decoding from there gives nothing.
        EXPECT_EQ(decodeAll(stream).size(), 0u);
        BASS_StreamFree(stream);
    }
}

TEST_F(EnginePluginFormats, EachFileGoesToItsOwnDecoderWhateverItsName) {
    // Opus in a file named like Ogg Vorbis needs the Opus plug-in.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, fixture("engine_opus.ogg").c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
    // This has to be checked before loadAll(), since with the Opus plug-in loaded the same file
    // opens.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    loadAll();
    TempFolder folder;
    struct Named {
        const char* file;
        const char* as;
        DWORD ctype;  // 0: the plug-in's, from kFiles
    } cases[] = {
        {"engine_opus.ogg", "opus.ogg", 0},       {"engine_q5.ogg", "vorbis.opus", 0x10002},
        {"engine_aac.m4a", "aac.wv", 0},          {"engine_16.wv", "wavpack.m4a", 0},
        {"engine_alac16.m4a", "alac.mp3", 0},     {"engine_cbr.mp3", "mpeg.m4a", 0x10005},
        {"engine_16.flac", "flac.opus", 0},       {"engine_pcm16.wav", "wave.wv", 0x40001},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.as);
        DWORD expected = c.ctype;
        // Looks up the type of the original file until one is found, and is skipped where the case
        // states its own. The FLAC file is not in kFiles, so it still has 0 afterwards and gets
        // its fixed code.
        for (const FileCase& f : kFiles)
            if (!expected && std::string(f.file) == c.file)
                expected = BASS_PluginGetInfo(load(f.dll))->formats[f.format].ctype;
        if (!expected) expected = 0x10900;  // FLAC
        // The content is unchanged and just the name misleads, so a decoder picked by extension
        // would give the wrong type or none.
        folder.write(c.as, readBytes(fixture(c.file)));
        HSTREAM stream = BASS_StreamCreateFile(FALSE, folder.file(c.as).c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        BASS_CHANNELINFO info = {};
        BASS_ChannelGetInfo(stream, &info);
        EXPECT_EQ(info.ctype, expected);
        BASS_StreamFree(stream);
    }
}

TEST_F(EnginePluginFormats, DamagedFilesEndWhereTheirDataEndsAndHoldTheirLength) {
    loadAll();
    TempFolder folder;
    // A fixed seed, so the bytes hit are the same in each run and a failure can be repeated by its
    // damage number.
    std::mt19937 random(16);
    for (const FileCase& c : kFiles) {
        const std::string whole = readBytes(fixture(c.file));
        std::vector<std::string> damaged;
        // Five cuts, from little more than the first bytes to nearly the whole file; in the trace
        // they are damage 0 to 4.
        for (double part : {0.002, 0.1, 0.5, 0.9, 0.999}) damaged.push_back(whole.substr(0, size_t(whole.size() * part)));
        // Then 1, 4, 16 and 64 changed bytes, damage 5 to 8, which makes nine variants of each
        // file.
        for (int flips = 1; flips <= 64; flips *= 4) {
            std::string bytes = whole;
            // The value is 1 to 255 and never 0, as XOR with 0 would leave the byte as it was.
            for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] ^= char(1 + random() % 255);
            damaged.push_back(bytes);
        }
        for (size_t i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE(std::string(c.file) + " damage " + std::to_string(i));
            folder.write("damaged.bin", damaged[i]);
            HSTREAM stream =
                BASS_StreamCreateFile(FALSE, folder.file("damaged.bin").c_str(), 0, 0, BASS_STREAM_DECODE);
            // Refusing a damaged file is a good outcome; the checks apply to those that open.
            if (!stream) continue;
            QWORD length = BASS_ChannelGetLength(stream);
            std::vector<int16_t> samples = decodeAll(stream);
            // QWORD(-1) means that no length is known. Where there is one, decoding may fall short
            // of it but must not run past it.
            if (length != QWORD(-1)) {
                EXPECT_LE(samples.size() * 2, length);
            }
            BASS_StreamFree(stream);
        }
    }
    // A file cut in its audio, with its tables in front, plays up to the cut.
    const std::string faststart = readBytes(fixture("engine_aac_faststart.m4a"));
    folder.write("half.m4a", faststart.substr(0, faststart.size() / 2));
    HSTREAM stream = BASS_StreamCreateFile(FALSE, folder.file("half.m4a").c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(stream, 0u);
    const std::vector<int16_t> expected = readSamples(fixture("engine_aac_faststart.m4a.raw"));
    QWORD length = BASS_ChannelGetLength(stream);
    // The whole sound is expected.size() * 2 bytes, so these limits are one third and two thirds
    // of it. Half the file is not exactly half the sound, because the tables in front take up room
    // too.
    EXPECT_GT(length, expected.size() * 2 / 3);
    EXPECT_LT(length, expected.size() * 2 * 2 / 3);
    std::vector<int16_t> samples = decodeAll(stream);
    // Stricter than for the damage above: the length must already allow for the cut and match what
    // is delivered to the byte.
    EXPECT_EQ(samples.size() * 2, length);
    EXPECT_EQ(compareSamples(samples, std::vector<int16_t>(expected.begin(), expected.begin() + samples.size()), 1), "");
    BASS_StreamFree(stream);
}

// The output gain of an Opus header is part of the stream (what the encoder wrote is
// only heard right with it): the decoder applies it, whatever the player's loudness
// settings are. The same file with -6 dB in its header decodes at half the level.
TEST_F(EnginePluginFormats, AnOpusHeadersOutputGainIsAlwaysApplied) {
    load("bassopus");
    auto rmsOf = [](const char* name) {
        const DWORD stream = BASS_StreamCreateFile(FALSE, fixture(name).c_str(), 0, 0, BASS_STREAM_DECODE);
        EXPECT_NE(stream, 0u) << name;
        const std::vector<int16_t> samples = decodeAll(stream);
        BASS_StreamFree(stream);
        double sum = 0;
        for (int16_t s : samples) sum += double(s) * s;
        return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
    };
    const double plain = rmsOf("loud.opus"), gained = rmsOf("loud_output_gain.opus");
    ASSERT_GT(plain, 1000);
    EXPECT_NEAR(gained / plain, std::pow(10.0, -6.0 / 20), 0.005);
}
