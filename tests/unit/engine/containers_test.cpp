// Ordinary audio in the less common containers and codings plays as the reference
// decoder (ffmpeg) decodes it, with the length it delivers.
#include "engine_test_support.h"

#include <algorithm>

namespace {

struct ContainerCase {
    const char* file;
    DWORD freq;
    DWORD chans;
    int tolerance;  // lossy codecs' floating-point maths differs by a unit at most
    // Frames at the start that decoders give differently: AAC's encoder delay, which a
    // fragmented file has no edit to drop, decodes to near silence or to silence.
    size_t unsettled = 0;
    bool converges = false;  // after a seek Opus converges on the samples rather than repeats them
};

const ContainerCase kContainers[] = {
    {"containers_rf64.wav", 44100, 2, 0},
    {"containers_alaw.aifc", 8000, 1, 0},
    {"containers_ulaw.aifc", 8000, 1, 0},
    {"containers_dsd.wv", 352800, 2, 1},
    {"containers_flac.oga", 44100, 2, 0},
    {"containers_fragmented.m4a", 44100, 2, 1, 1024},
    {"containers_flac.m4a", 44100, 2, 0},
    {"containers_opus.m4a", 48000, 2, 1, 0, true},
};

class EngineContainers : public EngineTest {};

}  // namespace

TEST_F(EngineContainers, PlayAsTheReferenceDecodes) {
    for (const char* dll : {"bassflac", "bassopus", "bassmp4", "basswv"})
        ASSERT_NE(BASS_PluginLoad(shipped(std::string("bass_plugin\\") + dll + ".dll").c_str(), 0), 0u) << dll;
    for (const ContainerCase& c : kContainers) {
        SCOPED_TRACE(c.file);
        std::vector<int16_t> expected = readSamples(fixture(c.file) + ".raw");
        ASSERT_FALSE(expected.empty());
        HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture(c.file).c_str(), 0, 0,
                                               BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
        if (stream == 0) {
            ADD_FAILURE() << "refused: " << BASS_ErrorGetCode();
            continue;
        }
        BASS_CHANNELINFO info = {};
        EXPECT_TRUE(BASS_ChannelGetInfo(stream, &info));
        EXPECT_EQ(info.freq, c.freq);
        EXPECT_EQ(info.chans, c.chans);
        EXPECT_EQ(BASS_ChannelGetLength(stream), expected.size() * 2);
        std::vector<int16_t> decoded = decodeAll(stream);
        const size_t from = std::min<size_t>(c.unsettled * c.chans, std::min(decoded.size(), expected.size()));
        EXPECT_EQ(decoded.size(), expected.size());
        EXPECT_EQ(compareSamples(std::vector<int16_t>(decoded.begin() + long(from), decoded.end()),
                                 std::vector<int16_t>(expected.begin() + long(from), expected.end()), c.tolerance),
                  "");
        // Sought to the middle, the stream goes on as the reference does there.
        const size_t frame = expected.size() / c.chans / 2 + 7;
        ASSERT_TRUE(BASS_ChannelSetPosition(stream, QWORD(frame) * c.chans * 2)) << BASS_ErrorGetCode();
        std::vector<int16_t> piece(1000 * c.chans);
        ASSERT_EQ(BASS_ChannelGetData(stream, piece.data(), DWORD(piece.size() * 2)), piece.size() * 2);
        if (!c.converges) {
            std::vector<int16_t> there(expected.begin() + long(frame * c.chans),
                                       expected.begin() + long((frame + 1000) * c.chans));
            EXPECT_EQ(compareSamples(piece, there, c.tolerance), "");
        }
        BASS_StreamFree(stream);
    }
}
