/*
 * Checks what the file-information library says about a set of fixture files: the format code, the
 * format text and the length. The expected codes and texts stand in a table here, while lengths,
 * and bit rates that cannot be written down in advance, come from the reference table and are
 * joined by file name. One test goes the other way and fails when a reference row has no entry
 * here. The texts are also passed through formatRatesText, so a change in their wording that would
 * break the panel shows up. The last test describes a file under a path with double-byte
 * characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "player/rates_text.h"
#include "sinku_library.h"

namespace {

// The text is used as a snprintf format, so it may hold one %d at most and no other percent sign.
// Rows without it ignore the bit rate passed along.
struct Expected {
    const char* name;
    int32_t format;
    const char* text;  // "%d" stands for the reference table's bit rate
};

// Uncompressed rates follow from the format and are written out: 44100 * 2 channels * 16 bits is
// 1411.2, shown as 1411. The underscore before each unit matters, as formatRatesText finds the
// numbers by it.
const Expected kFiles[] = {
    {"sinku_pcm16.wav", kFileFormatWave, "44.1_kHz 1411_kb/s"},
    {"sinku_pcm8.wav", kFileFormatWave, "8_kHz 64_kb/s"},
    {"sinku_pcm24.wav", kFileFormatWave, "48_kHz 2304_kb/s"},
    {"sinku_float32.wav", kFileFormatWave, "22.05_kHz 1411_kb/s"},
    {"sinku_adpcm.wav", kFileFormatWave, "22.05_kHz %d_kb/s"},
    {"sinku_tagged.wav", kFileFormatWave, "44.1_kHz 1411_kb/s"},
    {"sinku_pcm16.aiff", kFileFormatAiff, "44.1_kHz 1411_kb/s"},
    {"sinku_pcm24.aifc", kFileFormatAiff, "48_kHz 1152_kb/s"},
    {"sinku_sowt.aifc", kFileFormatAiff, "44.1_kHz 1411_kb/s"},
    {"sinku_fl32.aifc", kFileFormatAiff, "11.025_kHz 706_kb/s"},
    {"sinku_tagged.aiff", kFileFormatAiff, "44.1_kHz 1411_kb/s"},
    {"sinku_cbr128.mp3", kFileFormatMpeg, "44.1_kHz 128_kb/s"},
    {"sinku_cbr128_noinfo.mp3", kFileFormatMpeg, "44.1_kHz 128_kb/s"},
    {"sinku_vbr_xing.mp3", kFileFormatMpeg, "44.1_kHz VBR"},
    {"sinku_vbr_noxing.mp3", kFileFormatMpeg, "44.1_kHz VBR"},
    {"sinku_mpeg2_64.mp3", kFileFormatMpeg, "22.05_kHz 64_kb/s"},
    {"sinku_mpeg25_16.mp3", kFileFormatMpeg, "8_kHz 16_kb/s"},
    {"sinku_layer2.mp2", kFileFormatMpeg, "48_kHz 192_kb/s"},
    {"sinku_tagged.mp3", kFileFormatMpeg, "44.1_kHz 128_kb/s"},
    {"sinku_riff.rmp", kFileFormatMpeg, "44.1_kHz 128_kb/s"},
    {"sinku_q3.ogg", kFileFormatOggVorbis, "44.1_kHz %d_kb/s"},
    {"sinku_mono48.ogg", kFileFormatOggVorbis, "48_kHz %d_kb/s"},
    {"sinku_22k.ogg", kFileFormatOggVorbis, "22.05_kHz %d_kb/s"},
    {"sinku_16bit.flac", kFileFormatFlac, "44.1_kHz %d_kb/s"},
    {"sinku_24bit96k.flac", kFileFormatFlac, "96_kHz %d_kb/s"},
    {"sinku_id3.flac", kFileFormatFlac, "44.1_kHz %d_kb/s"},
    {"sinku_stereo.opus", kFileFormatOpus, "48_kHz %d_kb/s"},
    {"sinku_mono.opus", kFileFormatOpus, "48_kHz %d_kb/s"},
    {"sinku_aac.m4a", kFileFormatAac, "44.1_kHz %d_kb/s"},
    {"sinku_aac22k.m4a", kFileFormatAac, "22.05_kHz %d_kb/s"},
    {"sinku_alac.m4a", kFileFormatAlac, "44.1_kHz %d_kb/s"},
    {"sinku_16bit.wv", kFileFormatWavpack, "44.1_kHz %d_kb/s"},
    {"sinku_hybrid.wv", kFileFormatWavpack, "48_kHz %d_kb/s"},
    {"sinku_format0.mid", kFileFormatMidi, "SMF format 0"},
    {"sinku_tempo.mid", kFileFormatMidi, "SMF format 1"},
    {"sinku_format2.mid", kFileFormatMidi, "SMF format 2"},
    {"sinku_smpte.mid", kFileFormatMidi, "SMF format 1"},
    {"sinku_rmid.rmi", kFileFormatMidi, "SMF format 1"},
    {"sinku_song.mod", kFileFormatMod, "MOD module"},
    {"sinku_song.s3m", kFileFormatS3m, "S3M module"},
    {"sinku_song.xm", kFileFormatXm, "XM module"},
    {"sinku_song.it", kFileFormatIt, "IT module"},
    {"sinku_song.mtm", kFileFormatMtm, "MTM module"},
};

// The now-playing panel's own reading of the two numbers out of the text; empty when it
// keeps its placeholder.
std::string panelRates(const char (&text)[sizeof FileInfoBlock::formatText]) {
    char out[64] = "";
    // The parameter is a reference to the array, so sizeof gives the whole field and not the size
    // of a pointer. That bounds the reading even if the text had no terminator.
    return formatRatesText(text, sizeof text, out) ? out : "";
}

}  // namespace

TEST(SinkuFiles, FormatTextAndLengthAgainstTheReferenceReaders) {
    SinkuLibrary library;
    ASSERT_FALSE(references().empty()) << "no sinku_reference.tsv in QP_FIXTURES";
    for (const Expected& e : kFiles) {
        SCOPED_TRACE(e.name);
        auto found = references().find(e.name);
        // A name absent from the table ends the whole test here, because the next line would
        // otherwise dereference the end iterator.
        ASSERT_NE(found, references().end());
        const Reference& reference = found->second;
        char text[64];
        // A table row without a bit rate holds -1, so a %d entry would then expect "-1_kb/s" and
        // fail visibly.
        std::snprintf(text, sizeof text, e.text, reference.kbps);
        FileInfoBlock block = library.describe(fixture(e.name));
        EXPECT_EQ(block.fileFormat, e.format);
        EXPECT_STREQ(block.formatText, text);
        EXPECT_NEAR(block.length, reference.seconds, 0.05);
    }
}

// The encoders' delay and padding are no part of the length: gapless to the sample.
TEST(SinkuFiles, CodedFormatsLeaveOutTheEncodersDelay) {
    SinkuLibrary library;
    for (const char* name : {"sinku_stereo.opus", "sinku_mono.opus", "sinku_aac.m4a", "sinku_aac22k.m4a",
                             "sinku_alac.m4a", "sinku_16bit.wv", "sinku_hybrid.wv"}) {
        auto found = references().find(name);
        ASSERT_NE(found, references().end()) << name;
        // The tolerance is one sample at 48 kHz, about 21 microseconds. An extra AAC frame of 1024
        // samples, 23 ms at 44.1 kHz, would still pass the 0.05 s allowed in the test above.
        EXPECT_NEAR(library.describe(fixture(name)).length, found->second.seconds, 1.0 / 48000) << name;
    }
}

TEST(SinkuFiles, EveryFixtureOfTheReferenceTableIsChecked) {
    for (const auto& [name, reference] : references()) {
        bool listed = false;
        // name is a std::string, so this compares the characters and not the pointers.
        for (const Expected& e : kFiles) listed = listed || name == e.name;
        EXPECT_TRUE(listed) << name;
    }
}

TEST(SinkuFiles, PanelReadsTheRatesFromTheText) {
    SinkuLibrary library;
    // MIDI files and modules have no rates in their text, so the empty string stands for the panel
    // keeping its placeholder.
    const std::pair<const char*, const char*> cases[] = {
        {"sinku_cbr128.mp3", "44.1kHz / 128kbps"},   {"sinku_vbr_xing.mp3", "44.1kHz / VBR"},
        {"sinku_mpeg2_64.mp3", "22.05kHz / 64kbps"}, {"sinku_layer2.mp2", "48kHz / 192kbps"},
        {"sinku_pcm16.wav", "44.1kHz / 1411kbps"},   {"sinku_fl32.aifc", "11.025kHz / 706kbps"},
        {"sinku_tempo.mid", ""},                     {"sinku_song.xm", ""},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(panelRates(library.describe(fixture(name)).formatText), shown) << name;
}

TEST(SinkuFiles, PathWithDoubleByteNames) {
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    // GetTempPathA ends its result with a backslash, so the name can follow directly. The process
    // ID keeps test runs at the same time out of each other's folder.
    std::string folder = std::string(base) + "sinku表示" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // In code page 932 the second byte of both 表 and ソ is 0x5C, the backslash. Code that searches
    // the path byte by byte would split it in the middle of a character.
    std::string file = folder + "\\曲ソ.wav";
    ASSERT_TRUE(CopyFileA(fixture("sinku_pcm16.wav").c_str(), file.c_str(), FALSE));
    SinkuLibrary library;
    FileInfoBlock block = library.describe(file);
    // The block is held by value, so the file can go before the checks, and a failed check leaves
    // nothing behind. The file goes first because RemoveDirectoryA only removes an empty folder.
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
    EXPECT_EQ(block.fileFormat, kFileFormatWave);
    EXPECT_NEAR(block.length, 3.0, 0.001);
}
