// CD drives and tracks through the CD add-on linked into this test program, with the
// machine's drives replaced by discs made up here: D: holds a disc, E: is empty.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/main_window.h"
#include "cd/cd_drive.h"
#include "player_harness.h"
#include "settings/settings.h"

namespace {

// Letters are counted from A as 0.
constexpr int kLetterD = 3, kLetterE = 4;

// The player's CD lock as the drives see it while they are read: how many reads of the
// table of contents found it held, and how many found it free.
HANDLE watchedLock = nullptr;
int readsHeld = 0, readsFree = 0;

void noteTheLock() {
    if (!watchedLock) return;
    // A semaphore of one: a wait that succeeds at once took it, so it was free.
    if (WaitForSingleObject(watchedLock, 0) == WAIT_OBJECT_0) {
        ++readsFree;
        ReleaseSemaphore(watchedLock, 1, nullptr);
    } else {
        ++readsHeld;
    }
}

class DiscImage final : public cd::CdDrive {
public:
    explicit DiscImage(bool present) : present_(present) {}
    bool readToc(cd::Toc& toc) override {
        noteTheLock();
        if (!present_) return false;
        // A data track first, then audio tracks of 74, 75 and 150 sectors: 75 sectors of
        // 2,352 bytes are exactly 176,400 bytes, one second.
        toc.tracks = {{0, true}, {100, false}, {174, false}, {249, false}};
        toc.leadOut = 399;
        return true;
    }
    bool readAudio(uint32_t, uint32_t count, uint8_t* out) override {
        std::memset(out, 0, size_t(count) * cd::kSectorBytes);
        return true;
    }

private:
    bool present_;
};

class TestDrives final : public cd::DriveSet {
public:
    std::vector<int> letters() override { return {kLetterD, kLetterE}; }
    // Opening never gives null: E: is a drive that exists but cannot read a table of contents.
    std::unique_ptr<cd::CdDrive> open(int letter) override { return std::make_unique<DiscImage>(letter == kLetterD); }
};

class CdDrives : public ::testing::Test {
protected:
    // The harness member is built before this body runs and destroyed after the destructor's body,
    // so it exists both when the drives are swapped in and when they are taken out.
    CdDrives() { cd::replaceDrives(std::make_unique<TestDrives>()); }
    ~CdDrives() override { cd::replaceDrives(nullptr); }
    PlayerHarness h;
};

TEST_F(CdDrives, FoundByUpperCaseLetter) {
    struct Case {
        const char* path;
        bool opened;
        int32_t drive;
        int32_t tracks;
    } cases[] = {
        {"D:\\", true, 0, 4},
        {"E:\\", false, 1, -1},  // no disc: the index is stored all the same
        {"d:\\", false, 0, -1},
        {"C:\\", false, 0, -1},
        {"@:\\", false, 0, -1},
    };
    for (const Case& c : cases) {
        // The drive starts at -1, so the 0 expected for the refused paths shows that it is written
        // even on failure. The index is the place in the list of letters: D is 0 and E is 1.
        int32_t drive = -1, tracks = -1;
        EXPECT_EQ(h.p().openCdDrive(c.path, &drive, &tracks), c.opened) << c.path;
        EXPECT_EQ(drive, c.drive) << c.path;
        EXPECT_EQ(tracks, c.tracks) << c.path;
    }
}

TEST_F(CdDrives, TrackLengthsInWholeSeconds) {
    struct Case {
        int32_t drive, track;
        bool known;
        uint32_t seconds;
    } cases[] = {
        {0, 0, false, 0},  // data track
        {0, 1, true, 0},   // 174,048 bytes
        {0, 2, true, 1},   // 176,400 bytes
        {0, 3, true, 2},
        {0, 4, false, 0},
        {1, 0, false, 0},
    };
    // Tracks count from 0 and part seconds are dropped. Track 1 has 74 * 2,352 = 174,048 bytes,
    // just under a second, and track 3 has 352,800, exactly two. Track 4 is past the end, and
    // drive 1 has no disc.
    for (const Case& c : cases) {
        uint32_t seconds = 0;
        EXPECT_EQ(h.p().cdTrackLength(c.drive, c.track, &seconds), c.known) << c.drive << " " << c.track;
        EXPECT_EQ(seconds, c.seconds) << c.drive << " " << c.track;
    }
}

TEST_F(CdDrives, PlaysATrackUnderTheCdLock) {
    h.installLibraries();
    ASSERT_EQ(h.startUp(), 0);
    Player& p = h.p();
    FileInfoBlock block = {};
    block.fileFormat = kFileFormatCdTrack;
    block.cdDrive = 0;
    block.cdTrack = 3;
    block.length = 2;
    watchedLock = p.cdLock;
    settings->RG = kLoudnessAlbum;
    settings->RU = -9;
    ASSERT_EQ(p.play("Track04", &block, mainWindow->mainWnd), 0);
    EXPECT_FALSE(p.loudness.applied) << "a disc plays as it was mastered, whatever the loudness settings";
    EXPECT_GT(readsHeld, 0) << "the disc was read to open the track";
    EXPECT_EQ(readsFree, 0) << "every read of the disc came under the lock";
    EXPECT_EQ(p.engine, Player::kEngineStream);
    EXPECT_EQ(p.channelType, kTypeCdAudio);
    EXPECT_NEAR(block.length, 2.5, 0.001);
    EXPECT_STREQ(p.nowPlaying.titleText, "Track04");
    EXPECT_STREQ(p.nowPlaying.typeText, "Audio CD");
    ASSERT_EQ(WaitForSingleObject(p.cdLock, 0), WAIT_OBJECT_0);
    ReleaseSemaphore(p.cdLock, 1, nullptr);

    readsHeld = readsFree = 0;
    block.cdTrack = 0;
    EXPECT_EQ(p.play("Track01", &block, mainWindow->mainWnd), 13);
    EXPECT_EQ(p.channelType, 0u);
    EXPECT_GT(readsHeld, 0) << "the disc was read to find the data track";
    EXPECT_EQ(readsFree, 0);
    watchedLock = nullptr;
    ASSERT_EQ(WaitForSingleObject(p.cdLock, 0), WAIT_OBJECT_0);
    ReleaseSemaphore(p.cdLock, 1, nullptr);
}

}  // namespace
