#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "lists/list_panel.h"
#include "tests/support/temp_folder.h"

namespace {

std::string pair(const char* tag, const std::string& value) {
    return std::string("[") + tag + "]\r\n" + value + ";\r\n";
}

bool isFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct LoadCase {
    const char* name;
    std::string text;
    std::function<void(const Settings&)> check;
};

}  // namespace

TEST(Settings, LoadsTheFileByItsRules) {
    const std::string overLimit = pair("MP", "1") + std::string(1040 - 10, ' ') + pair("PP", "2");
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
}

class SettingsSave : public ::testing::Test {
protected:
    void SetUp() override { listPanel = &panel; }
    void TearDown() override { listPanel = nullptr; }
    ListPanel panel;
    TempFolder folder;
};

TEST_F(SettingsSave, TheDefaultsAreWrittenByteForByte) {
    Settings s(folder.path().c_str());
    ASSERT_TRUE(s.saveSettings());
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

TEST_F(SettingsSave, AFailedSaveLeavesTheOldFileWhole) {
    const std::string old = pair("PX", "7");
    struct Failure {
        const char* name;
        std::function<HANDLE(const TempFolder&)> arrange;  // returns a handle to close afterwards
    };
    const Failure failures[] = {
        {"the file cannot be replaced while it is held open",
         [](const TempFolder& f) {
             return CreateFileA(f.file("quorelplayer.ini").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
         }},
        {"the temporary file cannot be made",
         [](const TempFolder& f) {
             CreateDirectoryA(f.file("quorelplayer.ini.new").c_str(), nullptr);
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
        EXPECT_FALSE(isFile(dir.file("quorelplayer.ini.new"))) << "no temporary file is left";
    }
}

TEST_F(SettingsSave, SavedValuesComeBack) {
    std::strcpy(panel.currentDir, "C:\\音楽\\表示");
    {
        Settings s(folder.path().c_str());
        s.WS = 1;
        s.PX = -120;
        s.JA = 0xFFFFFF;
        std::strcpy(s.WP, "C:\\壁紙.bmp");
        ASSERT_TRUE(s.saveSettings());
    }
    Settings again(folder.path().c_str());
    EXPECT_EQ(again.WS, 1);
    EXPECT_EQ(again.PX, -120);
    EXPECT_EQ(again.JA, 0xFFFFFFu);
    EXPECT_STREQ(again.WP, "C:\\壁紙.bmp");
    EXPECT_STREQ(again.LD, "C:\\音楽\\表示");
    EXPECT_EQ(again.mainFont.lfHeight, 32);
}

TEST(Settings, BuildFontsPickTheHeightOfTheWindowSize) {
    TempFolder folder;
    folder.write("quorelplayer.ini", pair("WS", "1") + pair("JH", "33") + pair("KH", "44"));
    Settings s(folder.path().c_str());
    LOGFONTA main, status;
    s.buildMainFont(&main);
    s.buildStatusFont(&status);
    EXPECT_EQ(main.lfHeight, 33);
    EXPECT_EQ(status.lfHeight, 44);
    EXPECT_STREQ(main.lfFaceName, s.mainFont.lfFaceName);
    s.buildMainFont(nullptr);  // does nothing
}
