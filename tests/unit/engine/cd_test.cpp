// The CD add-on over a disc image of our own: drive letters, readiness, the table of
// contents, track lengths, and reading a track.
#include "cd/cd_drive.h"
#include "basscd.h"
#include "engine_test_support.h"

namespace {

// Sectors of the image's tracks: 75 (one second), 74 (just short of one), 300, and a data
// track of a second session.
constexpr uint32_t kSessionGap = 11400;
const cd::Toc kToc = {{{0, false}, {75, false}, {149, false}, {449 + kSessionGap, true}}, 449 + kSessionGap + 1000};

// Each frame of the disc is its own number, left and right told apart.
int16_t sampleAt(uint64_t frame, int channel) { return int16_t(channel ? ~(frame * 3) : frame * 7 + 1); }

class ImageDrive final : public cd::CdDrive {
public:
    explicit ImageDrive(bool disc) : disc_(disc) {}
    bool readToc(cd::Toc& toc) override {
        if (disc_) toc = kToc;
        return disc_;
    }
    bool readAudio(uint32_t sector, uint32_t count, uint8_t* out) override {
        if (!disc_ || sector + count > 449) return false;
        auto* samples = reinterpret_cast<int16_t*>(out);
        for (uint64_t f = 0; f < uint64_t(count) * cd::kFramesPerSector; ++f) {
            uint64_t frame = uint64_t(sector) * cd::kFramesPerSector + f;
            samples[2 * f] = sampleAt(frame, 0);
            samples[2 * f + 1] = sampleAt(frame, 1);
        }
        return true;
    }

private:
    bool disc_;
};

// Drive D: holds the image; drive Q: is empty.
class ImageDrives final : public cd::DriveSet {
public:
    std::vector<int> letters() override { return {3, 16}; }
    std::unique_ptr<cd::CdDrive> open(int letter) override { return std::make_unique<ImageDrive>(letter == 3); }
};

class EngineCd : public EngineTest {
protected:
    void SetUp() override {
        cd::replaceDrives(std::make_unique<ImageDrives>());
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        cd::replaceDrives(nullptr);
    }
};

}  // namespace

TEST_F(EngineCd, DrivesDiscsAndTracks) {
    EXPECT_EQ(BASS_CD_GetDriveLetter(0), 3u);
    EXPECT_EQ(BASS_CD_GetDriveLetter(1), 16u);
    EXPECT_EQ(BASS_CD_GetDriveLetter(2), DWORD(-1));
    EXPECT_TRUE(BASS_CD_IsReady(0));
    EXPECT_FALSE(BASS_CD_IsReady(1));
    EXPECT_FALSE(BASS_CD_IsReady(2));
    EXPECT_EQ(BASS_CD_GetTracks(0), 4u);
    EXPECT_EQ(BASS_CD_GetTracks(1), DWORD(-1));
}

TEST_F(EngineCd, TrackLengthsInBytesOfCdAudio) {
    struct LengthCase {
        DWORD drive, track, bytes;
    };
    const LengthCase cases[] = {
        {0, 0, 176400},       // exactly one second
        {0, 1, 74 * 2352},    // one sector short of a second
        {0, 2, 300 * 2352},   // the last audio track ends before the gap to the data session
        {0, 3, DWORD(-1)},    // the data track
        {0, 4, DWORD(-1)},    // no such track
        {1, 0, DWORD(-1)},    // no disc
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.track);
        EXPECT_EQ(BASS_CD_GetTrackLength(c.drive, c.track), c.bytes);
    }
}

TEST_F(EngineCd, ATrackStreamReadsTheDisc) {
    HSTREAM stream = BASS_CD_StreamCreate(0, 1, BASS_STREAM_DECODE);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    BASS_CHANNELINFO info = {};
    ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, 0x10200u);
    EXPECT_EQ(info.freq, 44100u);
    EXPECT_EQ(info.chans, 2u);
    EXPECT_EQ(BASS_ChannelGetLength(stream), 74u * 2352);
    EXPECT_LT(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream)), 1.f);

    std::vector<int16_t> expected;
    for (uint64_t frame = 75 * 588; frame < 149 * 588; ++frame) {
        expected.push_back(sampleAt(frame, 0));
        expected.push_back(sampleAt(frame, 1));
    }
    EXPECT_EQ(compareSamples(decodeAll(stream), expected, 0), "");
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 1000 * 4));
    int16_t piece[8];
    ASSERT_EQ(BASS_ChannelGetData(stream, piece, sizeof piece), DWORD(sizeof piece));
    EXPECT_EQ(piece[0], sampleAt(75 * 588 + 1000, 0));
    EXPECT_EQ(piece[7], sampleAt(75 * 588 + 1003, 1));
    BASS_StreamFree(stream);

    EXPECT_EQ(BASS_CD_StreamCreate(0, 3, 0), 0u);  // data
    EXPECT_EQ(BASS_CD_StreamCreate(0, 9, 0), 0u);
    EXPECT_EQ(BASS_CD_StreamCreate(1, 0, 0), 0u);  // no disc
}
