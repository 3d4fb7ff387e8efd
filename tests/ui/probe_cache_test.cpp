// The probe cache as reading a playlist meets it: a file that has not changed is not
// opened again, any other is probed again or dropped as it would be without a cache,
// and a cache file that cannot be trusted only costs time.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "lists/list_panel.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

// Every length of these WAV files comes from the file-information library: counting its
// calls counts the files opened.
SinkuGetFileInfoAuto libraryCall;
// Calls since the last reset in readFromTheCacheFile.
int opened;

// Takes the library function's place in the panel's table, so it has the same signature, and
// passes the block on so that the lengths stay real.
int32_t __stdcall countingCall(FileInfoBlock* block) {
    ++opened;
    return libraryCall(block);
}

struct Song {
    std::string name;
    uint32_t seconds;
};
using Songs = std::vector<Song>;

Songs listed() {
    Songs songs;
    for (const PlaylistRow& row : playlistRows()) songs.push_back({row.name, row.seconds});
    return songs;
}

// Lets EXPECT_EQ compare lists of songs; PrintTo below is what GoogleTest calls to show them when
// they differ.
bool operator==(const Song& a, const Song& b) { return a.name == b.name && a.seconds == b.seconds; }
void PrintTo(const Song& song, std::ostream* out) { *out << song.name << " " << song.seconds; }

std::string fileText(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    return bytes;
}

// Starts an app on five one-second songs and puts the counting call between the panel and the
// library. Every test then works through readFromTheCacheFile, whose result is the number of files
// opened.
class ProbeCacheReading : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"kept.wav", "grown.wav", "renamed.wav", "gone.wav", "replaced.wav"}) {
            makeWave(temp.file(name), 1);
        }
        app = std::make_unique<UiApp>(temp.path());
        ASSERT_EQ(app->result(), 0);
        // Possible only once the app has started, as listPanel and its function table come with
        // it.
        libraryCall = listPanel->fileInfo.GetFileInfoAuto;
        listPanel->fileInfo.GetFileInfoAuto = countingCall;
        cachePath = listPanel->probeCachePath;
    }
    // Runs before the fixture's members are destroyed, so listPanel is still there to get its own
    // function back.
    void TearDown() override { listPanel->fileInfo.GetFileInfoAuto = libraryCall; }

    // Reads the list with the cache as its file holds it, as the next start does; the
    // files opened.
    int readFromTheCacheFile(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const std::string& name : names) paths.push_back(temp.file(name.c_str()));
        temp.write("list.m3u", m3uText(paths));
        // Drops what is in memory, so the reading can know earlier results only from the cache
        // file.
        delete listPanel->probeCache;
        listPanel->probeCache = nullptr;
        opened = 0;
        listPanel->readPlaylistFile(temp.file("list.m3u").c_str(), "list.m3u");
        // Writes the results out for the next call, which starts from the file again.
        listPanel->saveProbeCache();
        return opened;
    }

    // Stands before app and so is destroyed after it.
    TempFolder temp;
    std::unique_ptr<UiApp> app;
    std::string cachePath;
    const std::vector<std::string> all = {"kept.wav", "grown.wav", "renamed.wav", "gone.wav", "replaced.wav"};
};

TEST_F(ProbeCacheReading, OpensOnlyTheFilesThatChangedAndDropsTheOnesThatWent) {
    EXPECT_EQ(readFromTheCacheFile(all), 5) << "no cache yet";
    EXPECT_EQ(readFromTheCacheFile(all), 0) << "nothing changed";

    makeWave(temp.file("grown.wav"), 3);
    // The contents are the same under a new name, yet the file counts as unknown: a result is
    // found again by the path.
    ASSERT_TRUE(MoveFileA(temp.file("renamed.wav").c_str(), temp.file("now.wav").c_str()));
    ASSERT_TRUE(DeleteFileA(temp.file("gone.wav").c_str()));
    // Another file of the same size, moved over the old one: only its time tells.
    makeWave(temp.file("other.tmp"), 2, 4000);
    HANDLE other = CreateFileA(temp.file("other.tmp").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    FILETIME written;
    WIN32_FILE_ATTRIBUTE_DATA old;
    ASSERT_TRUE(GetFileAttributesExA(temp.file("replaced.wav").c_str(), GetFileExInfoStandard, &old));
    ULARGE_INTEGER later = {{old.ftLastWriteTime.dwLowDateTime, old.ftLastWriteTime.dwHighDateTime}};
    // FILETIME counts units of 100 ns: 36,000,000,000 of them are 3600 seconds. The step is added
    // to the old file's time, so the two differ even when both files were made within one clock
    // tick.
    later.QuadPart += 36000000000ull;  // an hour
    written = {later.LowPart, later.HighPart};
    SetFileTime(other, nullptr, nullptr, &written);
    CloseHandle(other);
    // A move keeps the time set above, where writing into the old file would have given it a new
    // one.
    ASSERT_TRUE(MoveFileExA(temp.file("other.tmp").c_str(), temp.file("replaced.wav").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
    ASSERT_EQ(fileText(temp.file("replaced.wav")).size(), fileText(temp.file("kept.wav")).size());

    const std::vector<std::string> names = {"kept.wav", "grown.wav", "now.wav", "gone.wav", "replaced.wav"};
    // The three are grown.wav, now.wav and replaced.wav. kept.wav comes from the cache, and
    // gone.wav drops out without reaching the library.
    EXPECT_EQ(readFromTheCacheFile(names), 3);
    EXPECT_EQ(listed(), (Songs{{"kept.wav", 1}, {"grown.wav", 3}, {"now.wav", 1}, {"replaced.wav", 2}}));
    EXPECT_EQ(readFromTheCacheFile(names), 0) << "what changed is known again";
}

TEST_F(ProbeCacheReading, ACacheFileThatCannotBeTrustedOnlyCostsTime) {
    readFromTheCacheFile(all);
    const std::string good = fileText(cachePath);
    ASSERT_FALSE(good.empty());
    const Songs rows = listed();
    ASSERT_EQ(rows.size(), 5u);
    std::string flipped = good;
    // Flips a single bit in the middle, leaving the size as it was.
    flipped[good.size() / 2] ^= 0x40;

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"one byte changed", flipped},
        {"not a cache", m3uText({temp.file("kept.wav")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.write("probe-bad", c.bytes);
        ASSERT_TRUE(MoveFileExA(temp.file("probe-bad").c_str(), cachePath.c_str(), MOVEFILE_REPLACE_EXISTING));
        // All five are opened, even for the file cut in half: a damaged cache is dropped whole,
        // with no entries saved from its intact part.
        EXPECT_EQ(readFromTheCacheFile(all), 5);
        EXPECT_EQ(listed(), rows);
        // The bytes match the first cache exactly, so the same songs must be written in the same
        // form and order each time. It also means the next case starts from a good file.
        EXPECT_EQ(fileText(cachePath), good) << "written whole again";
    }

    SCOPED_TRACE("another machine");
    // The file on disk is intact here, but it was saved under the old stamp, and a different stamp
    // alone makes it useless.
    listPanel->probeStamp ^= 1;
    EXPECT_EQ(readFromTheCacheFile(all), 5);
    EXPECT_EQ(listed(), rows);
}

}  // namespace
