// Lengths that headers state but the file cannot hold, or do not state at all: with and
// without the prescan, the length announced is measured or bounded, and it is what the
// stream then delivers.
#include "engine_test_support.h"
#include "tests/support/length_references.h"

namespace {

class EngineLengths : public EngineTest {};

}  // namespace

TEST_F(EngineLengths, HeadersThatLieOrSayNothingAreMeasured) {
    for (const char* dll : {"bassflac", "bassopus", "bassmp4", "basswv"})
        ASSERT_NE(BASS_PluginLoad(shipped(std::string("bass_plugin\\") + dll + ".dll").c_str(), 0), 0u) << dll;
    std::vector<LengthReference> rows = lengthReferences();
    ASSERT_FALSE(rows.empty()) << "no lengths_reference.tsv in QP_FIXTURES";
    for (const LengthReference& row : rows) {
        for (DWORD flags : {DWORD(0), DWORD(BASS_STREAM_PRESCAN)}) {
            SCOPED_TRACE(row.name + (flags ? " prescan" : ""));
            HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture(row.name).c_str(), 0, 0, BASS_STREAM_DECODE | flags);
            ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
            BASS_CHANNELINFO info = {};
            ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
            EXPECT_EQ(info.freq, row.rate);
            const QWORD frameBytes = 2 * info.chans;
            QWORD length = BASS_ChannelGetLength(stream);
            EXPECT_NE(length, QWORD(-1)) << BASS_ErrorGetCode();
            const uint64_t reported = length / frameBytes;
            const std::vector<int16_t> all = decodeAll(stream);
            const uint64_t delivered = all.size() / info.chans;
            EXPECT_LE(delivered, row.frames + row.slack);
            EXPECT_GE(delivered + row.slack, row.frames);
            // The prescan measures; without it MPEG audio without a frame count is
            // estimated from its bit rate, which must be close.
            const uint64_t estimate = flags ? row.slack : row.slack + row.frames / 200;
            EXPECT_LE(reported, delivered + estimate);
            EXPECT_GE(reported + estimate, delivered);
            // A FLAC file measured so can be sought in: the rest is what it was.
            if (row.name.find(".flac") != std::string::npos) {
                const uint64_t half = delivered / 2;
                ASSERT_TRUE(BASS_ChannelSetPosition(stream, half * frameBytes)) << BASS_ErrorGetCode();
                std::vector<int16_t> rest = decodeAll(stream);
                EXPECT_EQ(compareSamples(rest, std::vector<int16_t>(all.begin() + long(half * info.chans), all.end()), 0),
                          "");
            }
            BASS_StreamFree(stream);
        }
    }
}
