// Ordinary audio in the less common containers and codings is described with the
// length the reference decoder (ffmpeg) delivers.
#include <gtest/gtest.h>

#include <fstream>

#include "sinku_library.h"

namespace {

// The rate and channels are those of the reference decoder's raw output and serve only to turn its
// size into seconds; the test does not compare them with the block.
struct ContainerCase {
    const char* file;
    int32_t format;
    unsigned rate;
    unsigned channels;
};

// FLAC and Opus are expected under their own format even inside Ogg or MP4, while A-law and mu-law
// in AIFC count as AIFF.
const ContainerCase kContainers[] = {
    {"containers_rf64.wav", kFileFormatWave, 44100, 2},
    {"containers_alaw.aifc", kFileFormatAiff, 8000, 1},
    {"containers_ulaw.aifc", kFileFormatAiff, 8000, 1},
    {"containers_dsd.wv", kFileFormatWavpack, 352800, 2},
    {"containers_flac.oga", kFileFormatFlac, 44100, 2},
    {"containers_fragmented.m4a", kFileFormatAac, 44100, 2},
    {"containers_flac.m4a", kFileFormatFlac, 44100, 2},
    {"containers_opus.m4a", kFileFormatOpus, 48000, 2},
};

double referenceSeconds(const ContainerCase& c) {
    // Opened at its end, the file gives its size through tellg. Samples take 2 bytes, so 176400
    // bytes of 44.1 kHz stereo are one second.
    std::ifstream raw(fixture(std::string(c.file) + ".raw"), std::ios::binary | std::ios::ate);
    return double(raw.tellg()) / (2.0 * c.channels * c.rate);
}

}  // namespace

TEST(SinkuContainers, DescribedWithTheReferenceLength) {
    SinkuLibrary library;
    for (const ContainerCase& c : kContainers) {
        SCOPED_TRACE(c.file);
        FileInfoBlock block = library.describe(fixture(c.file));
        EXPECT_EQ(block.fileFormat, c.format);
        EXPECT_NEAR(block.length, referenceSeconds(c), 0.002);
    }
}
