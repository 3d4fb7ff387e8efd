// The FLAC plug-in, loaded from the shipped folder: its record, and FLAC files decoded
// through BASS_StreamCreateFile once it is loaded and not before.

#include "engine_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

// Kept relative so that one string serves both the loads that pass a full path through shipped()
// and the one that makes the shipped folder current first.
const std::string kFlacPlugin = "bass_plugin\\bassflac.dll";

struct FlacCase {
    const char* file;
    DWORD freq;
    DWORD chans;
    DWORD origres;
};

// Each file has its reference beside it, the same name plus ".raw", read as 16-bit samples. The
// last column is the file's own depth, so the 8-, 24- and 32-bit rows also cover the conversion to
// 16 bits.
const FlacCase kFlacFiles[] = {
    {"engine_16.flac", 44100, 2, 16},
    {"engine_24.flac", 48000, 2, 24},
    {"engine_8.flac", 22050, 1, 8},
    {"engine_32.flac", 44100, 1, 32},
};

class EnginePlugins : public EngineTest {};

}  // namespace

TEST_F(EnginePlugins, TheFlacPluginAnnouncesItsFormat) {
    HPLUGIN plugin = BASS_PluginLoad(shipped(kFlacPlugin).c_str(), 0);
    ASSERT_NE(plugin, 0u) << BASS_ErrorGetCode();
    const BASS_PLUGININFO* info = BASS_PluginGetInfo(plugin);
    ASSERT_NE(info, nullptr);
    // Only the upper 16 bits are compared; the lower ones may change without failing the test.
    EXPECT_EQ(info->version >> 16, 0x0203u);
    // Fatal on a mismatch, because formats[0] is read next.
    ASSERT_EQ(info->formatc, 1u);
    EXPECT_STREQ(info->formats[0].name, "FLAC");
    EXPECT_STREQ(info->formats[0].exts, "*.flac;*.fla;*.oga");
    // A code of its own: none of the library's, none of the ones the player treats apart.
    for (DWORD taken : {0x10002u, 0x10003u, 0x10004u, 0x10005u, 0x10006u, 0x10200u, 0x10D00u, 0x100u})
        EXPECT_NE(info->formats[0].ctype, taken);
    EXPECT_EQ(info->formats[0].ctype & 0x60000u, 0u);  // neither the WAVE nor the music bit
}

TEST_F(EnginePlugins, FlacDecodesOnlyOnceThePluginIsLoaded) {
    // Has to come before the load: it shows that the library alone turns the file away, so the
    // successes in the loop are the plug-in's doing.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, fixture("engine_16.flac").c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    HPLUGIN plugin = BASS_PluginLoad(shipped(kFlacPlugin).c_str(), 0);
    ASSERT_NE(plugin, 0u);
    // Read from the plug-in's record, so the streams are held to the type it announces and not to
    // a number fixed here.
    DWORD ctype = BASS_PluginGetInfo(plugin)->formats[0].ctype;
    for (const FlacCase& c : kFlacFiles) {
        SCOPED_TRACE(c.file);
        std::vector<int16_t> expected = readSamples(fixture(c.file) + ".raw");
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        BASS_CHANNELINFO info = {};
        ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
        EXPECT_EQ(info.ctype, ctype);
        EXPECT_EQ(info.plugin, plugin);
        EXPECT_EQ(info.freq, c.freq);
        EXPECT_EQ(info.chans, c.chans);
        EXPECT_EQ(info.origres, c.origres);
        // Lengths are in bytes of decoded output, two for each sample, whatever depth the file
        // has.
        EXPECT_EQ(BASS_ChannelGetLength(stream), expected.size() * 2);
        EXPECT_EQ(compareSamples(decodeAll(stream), expected, 0), "");
        // Exact seeks, backwards and forwards.
        const size_t frames = expected.size() / c.chans;
        // Decoding has left the stream at its end. With 44,100 frames the seeks go back to 22,053,
        // back again to 6,300, then forward to 44,090, where the ten frames read are the file's
        // last.
        for (size_t frame : {frames / 2 + 3, frames / 7, frames - 10}) {
            // Positions are bytes too: in stereo, frame 100 is byte 400.
            ASSERT_TRUE(BASS_ChannelSetPosition(stream, QWORD(frame) * c.chans * 2));
            std::vector<int16_t> piece(10 * c.chans);
            ASSERT_EQ(BASS_ChannelGetData(stream, piece.data(), DWORD(piece.size() * 2)), piece.size() * 2);
            std::vector<int16_t> there(expected.begin() + frame * c.chans, expected.begin() + (frame + 10) * c.chans);
            EXPECT_EQ(compareSamples(piece, there, 0), "");
        }
        BASS_StreamFree(stream);
    }
}

TEST_F(EnginePlugins, AFlacStreamEndsWhereItsStreamInformationSaysSo) {
    ASSERT_NE(BASS_PluginLoad(shipped(kFlacPlugin).c_str(), 0), 0u);
    const std::string whole = readBytes(fixture("engine_8.flac"));  // mono, 44,100 frames
    TempFolder folder;
    // Both totals are far below the 44,100 frames of audio still in the file, so only the header's
    // count can end the stream this early.
    for (QWORD total : {QWORD(1), QWORD(1000)}) {
        SCOPED_TRACE(total);
        std::string bytes = whole;
        // The 36-bit sample count that ends the first 18 bytes of STREAMINFO.
        bytes[21] = char((bytes[21] & 0xF0) | (total >> 32));
        // Highest byte first: 1000 is 0x3E8, so bytes 22 to 25 become 00 00 03 E8. Byte 21 gives
        // only its low four bits to the count and keeps its upper four.
        for (int i = 0; i < 4; ++i) bytes[22 + i] = char(total >> (24 - 8 * i));
        folder.write("short.flac", bytes);
        HSTREAM stream = BASS_StreamCreateFile(FALSE, folder.file("short.flac").c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_NE(stream, 0u);
        EXPECT_EQ(BASS_ChannelGetLength(stream), total * 2);
        EXPECT_EQ(decodeAll(stream).size(), total);
        // Freed before the next pass writes the same file name again.
        BASS_StreamFree(stream);
    }
}

TEST_F(EnginePlugins, LoadingIsByThePathGiven) {
    // Relative to the current folder, as the player passes it.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(shipped("").c_str()));
    HPLUGIN plugin = BASS_PluginLoad(kFlacPlugin.c_str(), 0);
    // Put back before the assertion, so a failed load does not leave later tests in the shipped
    // folder.
    SetCurrentDirectoryA(previous);
    ASSERT_NE(plugin, 0u);

    // The full path names the DLL already loaded by its relative one, and is still recognised as
    // the same.
    EXPECT_EQ(BASS_PluginLoad(shipped(kFlacPlugin).c_str(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_EQ(BASS_PluginLoad(shipped("bass_plugin\\nothing.dll").c_str(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    // A DLL without the entry point is no plug-in.
    EXPECT_EQ(BASS_PluginLoad(shipped("basscd.dll").c_str(), 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(BASS_PluginLoad(fixture("engine_16.flac").c_str(), 0), 0u);
}

TEST_F(EnginePlugins, FreeingAPluginFreesItsStreams) {
    HPLUGIN plugin = BASS_PluginLoad(shipped(kFlacPlugin).c_str(), 0);
    HSTREAM flac = BASS_StreamCreateFile(FALSE, fixture("engine_16.flac").c_str(), 0, 0, 0);
    HSTREAM wave = BASS_StreamCreateFile(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, 0);
    ASSERT_NE(flac, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(flac, TRUE));
    ASSERT_TRUE(BASS_PluginFree(plugin));
    // The false answer alone could mean a stopped stream; the handle error after it shows that the
    // stream is gone.
    EXPECT_FALSE(BASS_ChannelIsActive(flac));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_EQ(BASS_PluginGetInfo(plugin), nullptr);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, fixture("engine_16.flac").c_str(), 0, 0, 0), 0u);
    EXPECT_TRUE(BASS_StreamFree(wave));  // the library's own streams stay

    ASSERT_NE(BASS_PluginLoad(shipped(kFlacPlugin).c_str(), 0), 0u);
    // Handle 0 frees every loaded plug-in, which is why the load above keeps no handle.
    ASSERT_TRUE(BASS_PluginFree(0));
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, fixture("engine_16.flac").c_str(), 0, 0, 0), 0u);
}
