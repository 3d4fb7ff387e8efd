/*
 * Checks how Settings reads and writes quorelplayer.ini, each test working in temporary folders of
 * its own. The constructor loads the file, so a test writes its text first, constructs a Settings
 * and compares fields; saveSettings writes the fields back, with the values given in LiveSettings
 * taking their place. Some saving tests also hold the file open or block the temporary file, and
 * then look at the file's bytes or identity to tell whether it was kept, replaced or written in
 * place. The retry hook and its counter are shared globals, which the test that uses them resets.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/replace_file.h"
#include "tests/support/temp_folder.h"

namespace {

// One tag as the file holds it: pair("PX", "5") is the 10 bytes [PX], CR LF, 5, a semicolon and CR
// LF.
std::string pair(const char* tag, const std::string& value) {
    return std::string("[") + tag + "]\r\n" + value + ";\r\n";
}

// False for a folder too, which lets a test put a folder in the temporary file's place and still
// ask that no file is there.
bool isFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Asks the program's own naming function, so the tests look where the writer puts its file; an
// empty path if it gives no name.
std::string temporaryPath(const std::string& path) {
    char temp[MAX_PATH];
    return temporaryPathBeside(path.c_str(), temp) ? temp : "";
}

// Which file a path names: a move puts another one in its place.
uint64_t fileIdentity(const std::string& path) {
    // Access 0 asks for attributes alone, so this opens even while another handle refuses sharing.
    HANDLE f = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info = {};
    GetFileInformationByHandle(f, &info);
    CloseHandle(f);
    return uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
}

// Held open the way an editor or a virus scanner holds it: without delete sharing.
HANDLE holdWithoutDeleteSharing(const std::string& path, DWORD share) {
    // Without FILE_SHARE_DELETE Windows refuses to delete, rename or replace the file while this
    // handle is open; share decides whether others may still write into it.
    return CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

bool isEmptyFolder(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    bool empty = true;
    if (find == INVALID_HANDLE_VALUE) return empty;
    do {
        if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, "..")) empty = false;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return empty;
}

struct LoadCase {
    const char* name;
    std::string text;
    std::function<void(const Settings&)> check;
};

}  // namespace

TEST(Settings, LoadsTheFileByItsRules) {
    // The first pair is 10 bytes and 1,030 spaces follow, so [PP] starts at offset 1,040, the
    // first byte beyond the limit.
    const std::string overLimit = pair("MP", "1") + std::string(1040 - 10, ' ') + pair("PP", "2");
    // Narrowing keeps the low bits: 300 - 256 leaves 44 in MP, and 70,000 - 65,536 leaves 4,464 in
    // H7. In the case without a semicolon MP's text runs on over the next tag, yet reads as 2, and
    // PP is still found.
    const LoadCase cases[] = {
        {"lines with LF only find no tag", "[VL]\n100;\n[WS]\n1;\n",
         [](const Settings& s) { EXPECT_EQ(s.VL, 204); EXPECT_EQ(s.WS, 0); }},
        {"an empty value is 0, not the default", pair("VL", ""),
         [](const Settings& s) { EXPECT_EQ(s.VL, 0); }},
        {"only the first of a duplicate tag counts", pair("PX", "5") + pair("PX", "9"),
         [](const Settings& s) { EXPECT_EQ(s.PX, 5); }},
        {"300 is narrowed to the 8-bit field", pair("MP", "300"),
         [](const Settings& s) { EXPECT_EQ(s.MP, 44); }},
        {"window size 2 takes the third font height", pair("WS", "2") + pair("JI", "60"),
         [](const Settings& s) {
             // WS 2 picks JI from the three heights, so 60 reaches the main font while JG and JH
             // keep their defaults; the status font takes its own third height, 40.
             EXPECT_EQ(s.mainFont.lfHeight, 60);
             EXPECT_EQ(s.JG, -21);
             EXPECT_EQ(s.JH, 32);
             EXPECT_EQ(s.statusFont.lfHeight, 40);
             EXPECT_EQ(s.editMainFont.lfHeight, 60);
         }},
        {"tags past byte 1,040 are not read", overLimit,
         [](const Settings& s) { EXPECT_EQ(s.MP, 1); EXPECT_EQ(s.PP, 0); }},
        {"a value without its ';' runs on to the next one", "[MP]\r\n2\r\n" + pair("PP", "3"),
         [](const Settings& s) { EXPECT_EQ(s.MP, 2); EXPECT_EQ(s.PP, 3); }},
        {"a long path is cut to 259 bytes", pair("WP", std::string(300, 'w')),
         [](const Settings& s) { EXPECT_EQ(std::strlen(s.WP), 259u); }},
        {"an empty folder becomes '.'", pair("LD", ""),
         [](const Settings& s) { EXPECT_STREQ(s.LD, "."); }},
        {"colours and hotkeys", pair("JA", "16777215") + pair("H7", "70000"),
         [](const Settings& s) { EXPECT_EQ(s.JA, 0xFFFFFFu); EXPECT_EQ(s.H7, 70000 & 0xFFFF); }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("quorelplayer.ini", c.text);
        Settings s(folder.path().c_str());
        c.check(s);
    }
}

TEST(Settings, NoFileGivesTheDefaultsAndAnEmptyFile) {
    TempFolder folder;
    Settings s(folder.path().c_str());
    EXPECT_TRUE(isFile(folder.file("quorelplayer.ini")));
    EXPECT_EQ(folder.read("quorelplayer.ini"), "");
    EXPECT_STREQ(s.LD, ".");
    EXPECT_STREQ(s.mainFont.lfFaceName, "HGP創英角ﾎﾟｯﾌﾟ体");
    EXPECT_EQ(s.mainFont.lfHeight, -21);
    EXPECT_EQ(s.mainFont.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(s.VL, 204);
    EXPECT_EQ(s.MS, 1);
    EXPECT_EQ(s.H3, 3111);
    EXPECT_STREQ(s.OD, "") << "the system's default output device";
}

class SettingsSave : public ::testing::Test {
protected:
    // The explorer list's folder as the running program reports it.
    static LiveSettings listedIn(const char* dir) {
        LiveSettings live;
        live.folder = dir;
        return live;
    }
    TempFolder folder;
};

TEST_F(SettingsSave, TheDefaultsAreWrittenByteForByte) {
    Settings s(folder.path().c_str());
    ASSERT_TRUE(s.saveSettings(listedIn("")));
    std::string expected;
    {
        HANDLE f = CreateFileA(APP_TEST_DATA "\\expected_defaults.ini", GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        char buffer[2048];
        DWORD got = 0;
        ReadFile(f, buffer, sizeof buffer, &got, nullptr);
        CloseHandle(f);
        expected.assign(buffer, got);
    }
    EXPECT_EQ(folder.read("quorelplayer.ini"), expected);
}

// An older file with MP alone must give the defaults for the seven added tags: 1 for GP and 0 for
// the others. The second file gives each of them another value, so a field that was not read shows
// up.
TEST(Settings, AddedTagsReadAsTheirDefaultsWhenAbsentAndAsWrittenOtherwise) {
    TempFolder folder;
    folder.write("quorelplayer.ini", pair("MP", "1"));
    Settings old(folder.path().c_str());
    EXPECT_EQ(old.GP, 1);
    EXPECT_EQ(old.CS, 0);
    EXPECT_EQ(old.RG, 0) << "loudness normalisation is off unless chosen";
    EXPECT_EQ(old.RA, 0);
    EXPECT_EQ(old.RU, 0);
    EXPECT_EQ(old.RS, 0);
    EXPECT_EQ(old.RP, 0);
    const std::string later = pair("GP", "0") + pair("CS", "1") + pair("RG", "3") + pair("RA", "-4") +
                              pair("RU", "7") + pair("RS", "1") + pair("RP", "1");
    folder.write("quorelplayer.ini", pair("MP", "1") + later);
    Settings added(folder.path().c_str());
    EXPECT_EQ(added.GP, 0);
    EXPECT_EQ(added.CS, 1);
    EXPECT_EQ(added.RG, 3);
    EXPECT_EQ(added.RA, -4);
    EXPECT_EQ(added.RU, 7);
    EXPECT_EQ(added.RS, 1);
    EXPECT_EQ(added.RP, 1);
    EXPECT_EQ(added.MP, 1);
    // Written after the forty, in their order.
    ASSERT_TRUE(added.saveSettings());
    const std::string written = folder.read("quorelplayer.ini");
    // Guards the subtraction below: with a shorter file it would wrap round, as sizes are
    // unsigned.
    ASSERT_GE(written.size(), later.size());
    EXPECT_EQ(written.substr(written.size() - later.size()), later);
}

// Each case loads PX 7, changes it to 99 in memory, then blocks the save; the file must still hold
// 7 afterwards.
TEST_F(SettingsSave, AFailedSaveLeavesTheOldFileWhole) {
    const std::string old = pair("PX", "7");
    struct Failure {
        const char* name;
        std::function<HANDLE(const TempFolder&)> arrange;  // returns a handle to close afterwards
    };
    const Failure failures[] = {
        {"the file is held open by a program that shares only reading",
         [](const TempFolder& f) {
             // Others may read but not write or replace, which shuts off both ways of saving: the
             // move and the write in place.
             return holdWithoutDeleteSharing(f.file("quorelplayer.ini"), FILE_SHARE_READ);
         }},
        {"the temporary file cannot be made",
         [](const TempFolder& f) {
             CreateDirectoryA(temporaryPath(f.file("quorelplayer.ini")).c_str(), nullptr);
             return INVALID_HANDLE_VALUE;
         }},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        TempFolder dir;
        dir.write("quorelplayer.ini", old);
        Settings s(dir.path().c_str());
        s.PX = 99;
        HANDLE held = failure.arrange(dir);
        EXPECT_FALSE(s.saveSettings());
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(dir.read("quorelplayer.ini"), old);
        EXPECT_FALSE(isFile(temporaryPath(dir.file("quorelplayer.ini")))) << "no temporary file is left";
    }
}

namespace {
// The holder of the settings file, and how often the writer found the move refused.
HANDLE heldFile = INVALID_HANDLE_VALUE;
int retries = 0;
// Called by the file replacement at its first retry: counts and leaves the file held, so the move
// goes on failing.
void countRetry(const char*, const char*) { ++retries; }
// Counts as well, and closes the handle, so that the next attempt at the move can succeed.
void letGoOfTheHeldFile(const char*, const char*) {
    ++retries;
    CloseHandle(heldFile);
    heldFile = INVALID_HANDLE_VALUE;
}
}  // namespace

TEST_F(SettingsSave, AFileHeldWithoutDeleteSharingIsStillSaved) {
    struct Holder {
        const char* name;
        bool letsGo;  // at the first retry of the move; else held until the save is over
        bool moved;   // replaced by the temporary file, else written in place
    };
    const Holder holders[] = {
        {"a scanner that lets go once the first move was refused: the move succeeds once it does", true, true},
        {"an editor that keeps it open but shares writing: written in place", false, false},
    };
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.name);
        TempFolder dir;
        const std::string file = dir.file("quorelplayer.ini");
        dir.write("quorelplayer.ini", pair("PX", "7"));
        Settings s(dir.path().c_str());
        s.PX = 99;
        // Taken before the save: moving the temporary file over the old one brings a new identity,
        // writing in place keeps it.
        uint64_t before = fileIdentity(file);
        heldFile = holdWithoutDeleteSharing(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_NE(heldFile, INVALID_HANDLE_VALUE);
        retries = 0;
        // The hook stays set in the replacing code until it is changed, so it is cleared straight
        // after the save and later saves run without it.
        setReplaceFileFirstRetryForTests(holder.letsGo ? letGoOfTheHeldFile : countRetry);
        EXPECT_TRUE(s.saveSettings());
        setReplaceFileFirstRetryForTests(nullptr);
        EXPECT_EQ(retries, 1) << "the first move was refused";
        if (heldFile != INVALID_HANDLE_VALUE) CloseHandle(heldFile);
        heldFile = INVALID_HANDLE_VALUE;
        EXPECT_EQ(Settings(dir.path().c_str()).PX, 99);
        EXPECT_EQ(fileIdentity(file) != before, holder.moved);
        EXPECT_FALSE(isFile(temporaryPath(file))) << "no temporary file is left";
    }
}

TEST_F(SettingsSave, SavedValuesComeBack) {
    {
        Settings s(folder.path().c_str());
        s.WS = 1;
        s.PX = -120;
        s.JA = 0xFFFFFF;
        std::strcpy(s.WP, "C:\\壁紙.bmp");
        ASSERT_TRUE(s.saveSettings(listedIn("C:\\音楽\\表示")));
    }
    Settings again(folder.path().c_str());
    EXPECT_EQ(again.WS, 1);
    EXPECT_EQ(again.PX, -120);
    EXPECT_EQ(again.JA, 0xFFFFFFu);
    EXPECT_STREQ(again.WP, "C:\\壁紙.bmp");
    EXPECT_STREQ(again.LD, "C:\\音楽\\表示");
    // WS 1 picks the second font height, JH, whose default is 32.
    EXPECT_EQ(again.mainFont.lfHeight, 32);
}

// The output device comes after the forty tags, which stay as they were even when two
// long paths fill their 1,024 bytes: a program that knows only the forty reads its own.
TEST_F(SettingsSave, TheOutputDeviceFollowsTheFortyTagsAndComesBack) {
    // 259 characters are the longest path the fields hold, MAX_PATH less the terminator.
    const std::string longFolder(259, 'd');
    TempFolder without;
    std::string forty;
    {
        Settings s(without.path().c_str());
        // Fills the field up to its last byte and writes no terminator; the zero already at the
        // end is relied on.
        std::memset(s.WP, 'w', 259);
        ASSERT_TRUE(s.saveSettings(listedIn(longFolder.c_str())));
        forty = without.read("quorelplayer.ini");
    }
    {
        Settings s(folder.path().c_str());
        std::memset(s.WP, 'w', 259);
        std::strcpy(s.OD, "スピーカー (USB)");
        ASSERT_TRUE(s.saveSettings(listedIn(longFolder.c_str())));
    }
    const std::string text = folder.read("quorelplayer.ini");
    ASSERT_GT(forty.size(), 1000u);
    // With OD empty the first save wrote no such tag, so the text differs by that pair alone.
    EXPECT_EQ(text, forty + pair("OD", "スピーカー (USB)"));
    Settings again(folder.path().c_str());
    EXPECT_STREQ(again.OD, "スピーカー (USB)");
    EXPECT_EQ(std::string(again.WP), std::string(259, 'w'));
}

TEST_F(SettingsSave, LoudnessSettingsFollowTheFortyOnlyWhenSet) {
    TempFolder defaults;
    ASSERT_TRUE(Settings(defaults.path().c_str()).saveSettings(listedIn("")));
    const std::string forty = defaults.read("quorelplayer.ini");
    {
        Settings s(folder.path().c_str());
        s.RG = 3;
        s.RU = -6;
        ASSERT_TRUE(s.saveSettings(listedIn("")));
    }
    // RA stayed at 0 and is left out, so the file grows by the two changed tags and nothing else.
    EXPECT_EQ(folder.read("quorelplayer.ini"), forty + pair("RG", "3") + pair("RU", "-6"));
    Settings again(folder.path().c_str());
    EXPECT_EQ(again.RG, 3);
    EXPECT_EQ(again.RA, 0);
    EXPECT_EQ(again.RU, -6);
}

TEST(Settings, BuildFontsPickTheHeightOfTheWindowSize) {
    TempFolder folder;
    folder.write("quorelplayer.ini", pair("WS", "1") + pair("JH", "33") + pair("KH", "44"));
    Settings s(folder.path().c_str());
    LOGFONTA main, status;
    s.buildMainFont(&main);
    s.buildStatusFont(&status);
    // With WS 1 the second heights count: JH for the main font and KH for the status font.
    EXPECT_EQ(main.lfHeight, 33);
    EXPECT_EQ(status.lfHeight, 44);
    EXPECT_STREQ(main.lfFaceName, s.mainFont.lfFaceName);
    s.buildMainFont(nullptr);  // does nothing
}

TEST(Settings, AFileOthersHoldOpenIsStillRead) {
    TempFolder folder;
    folder.write("quorelplayer.ini", pair("PX", "5"));
    // A sync client that may write or rename the file while it holds it.
    HANDLE held = CreateFileA(folder.file("quorelplayer.ini").c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Windows lets a second open succeed only if it shares what the first handle may already do,
    // here writing and deleting, so the loader has to allow both.
    EXPECT_EQ(Settings(folder.path().c_str()).PX, 5);
    CloseHandle(held);
}

// The whole path must fit in MAX_PATH; the temporary file never makes it longer.
TEST(Settings, APathThatFitsIsSavedAndOneThatDoesNotIsNoFileAtAll) {
    struct PathCase {
        size_t folderLength;
        bool fits;
    };
    // 17 characters with the backslash. A folder of 260 - 1 - 17 = 242 makes a path of 259, which
    // fits with its terminator; 243 makes 260 and does not.
    const size_t fileName = std::strlen("\\quorelplayer.ini");
    const PathCase cases[] = {{MAX_PATH - 1 - fileName, true}, {MAX_PATH - fileName, false}, {MAX_PATH - 10, false}};
    for (const PathCase& c : cases) {
        TempFolder base;
        std::string folder = base.path() + "\\";
        // Pads the folder name until the whole path has the wanted length, so the temporary base
        // must be shorter than that.
        folder += std::string(c.folderLength - folder.size(), 'd');
        SCOPED_TRACE(folder.size());
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        {
            Settings s(folder.c_str());
            // Even with a path that is too long the object can be used and holds the defaults.
            EXPECT_EQ(s.VL, 204);
            s.PX = 42;
            EXPECT_EQ(s.saveSettings(), c.fits);
        }
        if (c.fits) {
            EXPECT_EQ(Settings(folder.c_str()).PX, 42);
            EXPECT_FALSE(isFile(temporaryPath(folder + "\\quorelplayer.ini")));
        } else {
            EXPECT_TRUE(isEmptyFolder(folder)) << "no file under a cut name";
        }
    }
}

TEST_F(SettingsSave, OnlyTheLiveValuesGivenReplaceTheirSettings) {
    Settings s(folder.path().c_str());
    s.VL = 17;
    std::strcpy(s.LD, "C:\\音楽");
    ASSERT_TRUE(s.saveSettings());
    EXPECT_EQ(Settings(folder.path().c_str()).VL, 17);
    EXPECT_STREQ(Settings(folder.path().c_str()).LD, "C:\\音楽");

    LiveSettings live;
    // The volume alone is given, so 99 replaces the 17 saved before.
    live.volume = 99;
    ASSERT_TRUE(s.saveSettings(live));
    EXPECT_EQ(Settings(folder.path().c_str()).VL, 99);
    EXPECT_STREQ(Settings(folder.path().c_str()).LD, "C:\\音楽") << "no folder given: the setting stays";
}
