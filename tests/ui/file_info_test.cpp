// File information and lengths: the Player's measurement first, sinku.dll when it has
// none, half a second added for the callers' whole seconds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "player/player.h"
#include "tests/ui/ui_app.h"

namespace {

// Each test gets fresh files and its own running app. A fatal failure in SetUp() keeps the test
// body from running, so the tests can rely on the app and on moduleSeconds.
class FileInfo : public ::testing::Test {
protected:
    void SetUp() override {
        makeModule(temp.file("song.mod"));
        // The two waves lie on either side of the rounding limit. With the half second added, 2.5
        // becomes 3.0 and counts as 3 whole seconds, while 2.49 becomes 2.99 and counts as 2.
        makeWave(temp.file("half.wav"), 2.5);
        makeWave(temp.file("under.wav"), 2.49);
        makeFile(temp.file("notes.txt"), "text");
        app = std::make_unique<UiApp>(temp.path());
        ASSERT_EQ(app->result(), 0);
        // The module's expected length is taken from the player itself, without the half second,
        // so the tests need no fixed figure for it.
        ASSERT_TRUE(player->lengthForType(temp.file("song.mod").c_str(), 0x20000, &moduleSeconds));
        ASSERT_GT(moduleSeconds, 7.0);
    }

    // Declared before the app, so it is destroyed after it: the app is gone before its folder is.
    TempFolder temp;
    std::unique_ptr<UiApp> app;
    double moduleSeconds = 0;
};

TEST_F(FileInfo, ProbingTakesTheLibrarysLengthFirstAndSinkusOtherwise) {
    struct Case {
        const char* name;
        bool measuredByLibrary;
        double length;  // with the half second; 0 for the library's own
        uint32_t seconds;
        int32_t format;
    };
    const Case cases[] = {
        {"song.mod", true, 0, 0, 0x20000},
        {"half.wav", false, 3.0, 3, 0x40000},
        {"under.wav", false, 2.99, 2, 0x40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileInfoBlock block;
        // Filled with a nonzero pattern, so that an empty path or a 0 found later was really
        // written by probeFile().
        std::memset(&block, 0x55, sizeof block);
        int32_t format = 0;
        ASSERT_TRUE(listPanel->probeFile(temp.file(c.name).c_str(), &format, &block));
        EXPECT_EQ(format, c.format);
        if (c.measuredByLibrary) {
            EXPECT_DOUBLE_EQ(block.length, moduleSeconds + 0.5);
            EXPECT_EQ(uint32_t(block.length), uint32_t(moduleSeconds + 0.5));
            // sinku.dll was not asked: the block is as zero-filled, path and all.
            EXPECT_STREQ(block.path, "");
            EXPECT_EQ(block.fileFormat, 0);
        } else {
            EXPECT_NEAR(block.length, c.length, 1e-9);
            // The conversion cuts off the fraction, as the callers do, and so turns the added half
            // second into rounding.
            EXPECT_EQ(uint32_t(block.length), c.seconds);
            EXPECT_EQ(std::string(block.path), temp.file(c.name));
            EXPECT_EQ(block.fileFormat, kFileFormatWave);
        }
    }
    FileInfoBlock block;
    int32_t format = 0;
    // A file of no known type fails, and so does a null in any of the three arguments.
    EXPECT_FALSE(listPanel->probeFile(temp.file("notes.txt").c_str(), &format, &block));
    EXPECT_FALSE(listPanel->probeFile(nullptr, &format, &block));
    EXPECT_FALSE(listPanel->probeFile(temp.file("half.wav").c_str(), nullptr, &block));
    EXPECT_FALSE(listPanel->probeFile(temp.file("half.wav").c_str(), &format, nullptr));
}

TEST_F(FileInfo, LookingUpALengthOfAKnownType) {
    double seconds = 0;
    ASSERT_TRUE(listPanel->lookUpLength(temp.file("song.mod").c_str(), 0x20000, &seconds));
    EXPECT_DOUBLE_EQ(seconds, moduleSeconds + 0.5);
    ASSERT_TRUE(listPanel->lookUpLength(temp.file("half.wav").c_str(), 0x40000, &seconds));
    EXPECT_NEAR(seconds, 3.0, 1e-9);
    // A file sinku.dll cannot read: 0 seconds.
    ASSERT_TRUE(listPanel->lookUpLength(temp.file("notes.txt").c_str(), 0x40000, &seconds));
    // Compared in whole seconds, so a length of 0 passes with or without the added half second.
    EXPECT_EQ(uint32_t(seconds), 0u);

    // A value that no lookup here would give, to show that a failed call does not write to its
    // result.
    seconds = 42;
    EXPECT_FALSE(listPanel->lookUpLength(temp.file("half.wav").c_str(), 0, &seconds));
    EXPECT_FALSE(listPanel->lookUpLength(nullptr, 0x40000, &seconds));
    EXPECT_EQ(seconds, 42) << "left untouched";
    EXPECT_FALSE(listPanel->lookUpLength(temp.file("half.wav").c_str(), 0x40000, nullptr));
}

TEST_F(FileInfo, FillingTheBlockForPlaying) {
    FileInfoBlock block;
    std::memset(&block, 0x55, sizeof block);
    ASSERT_TRUE(listPanel->fillFileInfo(temp.file("half.wav").c_str(), &block));
    EXPECT_EQ(std::string(block.path), temp.file("half.wav"));
    EXPECT_EQ(block.fileFormat, kFileFormatWave);
    EXPECT_NE(block.formatText[0], '\0');
    // Here the length stays 2.5. The half second belongs to probeFile() and lookUpLength(), which
    // give 3.0 for the same file.
    EXPECT_NEAR(block.length, 2.5, 1e-9) << "as sinku.dll gives it";
    EXPECT_EQ(block.cdTrack, 0) << "zero-filled first";

    EXPECT_FALSE(listPanel->fillFileInfo(nullptr, &block));
    EXPECT_FALSE(listPanel->fillFileInfo(temp.file("half.wav").c_str(), nullptr));
    // A path the block cannot hold whole would name another file.
    EXPECT_FALSE(listPanel->fillFileInfo(("C:\\" + std::string(300, 'x') + ".wav").c_str(), &block));
}

TEST_F(FileInfo, AFileExistsWhenASearchFindsIt) {
    EXPECT_TRUE(ListPanel::fileExists(temp.file("half.wav").c_str()));
    // A folder counts as existing too, since the search finds folders as well as files.
    EXPECT_TRUE(ListPanel::fileExists(temp.path().c_str()));
    EXPECT_FALSE(ListPanel::fileExists(temp.file("gone.wav").c_str()));
    EXPECT_FALSE(ListPanel::fileExists(nullptr));
}

TEST(FileInformationLibrary, IsLoadedOnlyFromTheProgramFolder) {
    // A program folder without sinku.dll, and one in the current folder, where a bare
    // name would find it.
    TempFolder program, current;
    // QP_DIST has to be set to the folder that holds sinku.dll.
    const std::string dist = std::getenv("QP_DIST");
    ASSERT_TRUE(CopyFileA((dist + "\\sinku.dll").c_str(), current.file("sinku.dll").c_str(), FALSE));
    ASSERT_TRUE(SetCurrentDirectoryA(current.path().c_str()));
    UiApp app(current.path(), program.path().c_str());
    // Starting fails with 2 although the current folder has the DLL. It stops before the
    // explorer's list view is made, so both the module and the view are still null.
    EXPECT_EQ(app.result(), 2);
    EXPECT_EQ(listPanel->fileInfo.module, nullptr);
    EXPECT_EQ(listPanel->explorerView, nullptr);
}

}  // namespace
