// The formats of the audio plug-ins played through the player as a user plays them: listed
// as playable, started by a double click in the explorer list, the panel showing the
// plug-in's name for the type, the tags, the rates and the length, and the end of the
// song reached.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/main_window.h"
#include "player/player.h"
#include "settings/settings.h"
#include "tests/support/test_paths.h"
#include "tests/ui/ui_app.h"

namespace {

struct Family {
    const char* fixture;
    const char* name;  // as the file is listed
    const char* type;
    const char* title;
    const char* artist;
    const char* rates;  // the start of the panel's rates text
};

const Family kFamilies[] = {
    {"player_tone.opus", "tone.opus", "Opus", "Opus Title", "Opus Artist", "48kHz / "},
    {"player_opus.ogg", "opus.ogg", "Opus", "Opus Title", "Opus Artist", "48kHz / "},
    {"player_aac.m4a", "aac.m4a", "AAC", "Aac Title", "Aac Artist", "44.1kHz / "},
    {"player_alac.m4a", "alac.m4a", "Apple Lossless", "Alac Title", "Alac Artist", "44.1kHz / "},
    {"player_tone.wv", "tone.wv", "WavPack", "Wv Title", "Wv Artist", "44.1kHz / "},
};

}  // namespace

TEST(PluginFormats, EachPlaysFromTheExplorerListWithItsTypeTagsAndLength) {
    TempFolder folder;
    for (const Family& f : kFamilies)
        ASSERT_TRUE(CopyFileA(fixture(f.fixture).c_str(), folder.file(f.name).c_str(), FALSE)) << f.fixture;
    UiApp app(folder.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 0;  // each song ends the playing
    listPanel->applyPlayModes();
    const NowPlaying& n = player->nowPlaying;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        const int row = rowNamed(f.name);
        ASSERT_GE(row, 0) << "listed as playable";
        doubleClickRow(listPanel->explorerView, row);
        ASSERT_EQ(n.state, 1);
        EXPECT_STREQ(listPanel->playingName, f.name);
        EXPECT_STREQ(n.typeText, f.type);
        EXPECT_STREQ(n.titleText, f.title);
        EXPECT_STREQ(n.artistText, f.artist);
        EXPECT_EQ(std::string(n.ratesText).rfind(f.rates, 0), 0u) << n.ratesText;
        EXPECT_EQ(std::string(n.ratesText).find("kbps"), std::strlen(n.ratesText) - 4) << n.ratesText;
        EXPECT_STREQ(n.lengthText, "00:02");
        EXPECT_EQ(std::string(mainWindow->screen.statusText), std::string("♪") + f.name + " を再生中...");
        ASSERT_TRUE(pumpUntil([] { return std::strncmp(mainWindow->screen.timeText, "00:01/", 6) == 0; }))
            << mainWindow->screen.timeText;
        EXPECT_TRUE(pumpUntil([&] { return n.state == 0; })) << "the end is reached";
        EXPECT_EQ(listPanel->playingIndex, -1);
    }
}
