// The now-playing panel and the status elements that follow the track: the texts of
// each event, the time and the seek bar from tick to tick, dragging the thumb, and the
// title drawn in the text colour.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>

#include "app/layout.h"
#include "app/main_window.h"
#include "player/panel_text.h"
#include "player/player.h"
#include "res/resource_ids.h"
#include "settings/settings.h"
#include "tests/ui/ui_app.h"

namespace {

constexpr char kPlaceholder[] = "－－－－－";

// Sent, not posted, so the window has handled the command by the time this returns and the test
// can check the result at once.
void command(WORD id) { SendMessageA(mainWindow->mainWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

int barPosition() { return int(SendMessageA(mainWindow->seekBar, TBM_GETPOS, 0, 0)); }
int barMaximum() { return int(SendMessageA(mainWindow->seekBar, TBM_GETRANGEMAX, 0, 0)); }

// A trackbar does not notify its parent when TBM_SETPOS moves it, so the WM_HSCROLL a user's drag
// would cause is sent by hand, with the position in the high word and the bar's handle as lParam.
// The thumb is moved first so that the bar and the message agree.
void scrollSeekBar(int position, int code) {
    SendMessageA(mainWindow->seekBar, TBM_SETPOS, TRUE, position);
    SendMessageA(mainWindow->mainWnd, WM_HSCROLL, MAKEWPARAM(code, position), LPARAM(mainWindow->seekBar));
}

// The fatal assertion ends only this helper: after a song that did not start, the calling test
// goes on and its own checks fail too.
void play(const char* name) {
    doubleClickRow(listPanel->explorerView, rowNamed(name));
    ASSERT_EQ(player->nowPlaying.state, 1) << name;
}

TEST(NowPlayingPanel, BeforeTheFirstSongThePlaceholdersAndTheModesShow) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    const NowPlaying& n = player->nowPlaying;
    EXPECT_STREQ(n.titleText, kPlaceholder);
    EXPECT_STREQ(n.artistText, kPlaceholder);
    EXPECT_STREQ(n.typeText, kPlaceholder);
    EXPECT_STREQ(n.ratesText, "－－/－－");
    EXPECT_STREQ(n.lengthText, "--:--");
    EXPECT_STREQ(mainWindow->screen.timeText, "--:--/--:--");
    EXPECT_STREQ(mainWindow->screen.statusText, "♪停止中...");
    EXPECT_FALSE(IsWindowEnabled(mainWindow->seekBar));

    settings->MP = 3;
    settings->PP = 4;
    listPanel->applyPlayModes();
    EXPECT_STREQ(playModeText(n.explorerMode), "REPEAT");
    EXPECT_STREQ(playModeText(n.playlistMode), "RANDOM");
}

// Only the last extension goes, so the dot inside the name stays: "Song.Name.wav" becomes
// "Song.Name" in the title, while the status line keeps the whole file name.
TEST(NowPlayingPanel, ASongWithoutTagsShowsItsNameWithoutTheExtension) {
    TempFolder temp;
    makeWave(temp.file("Song.Name.wav"), 30);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    play("Song.Name.wav");
    const NowPlaying& n = player->nowPlaying;
    EXPECT_STREQ(n.titleText, "Song.Name");
    EXPECT_STREQ(n.artistText, kPlaceholder);
    EXPECT_STREQ(n.typeText, "WAVE");
    EXPECT_STREQ(n.lengthText, "00:30");
    EXPECT_STREQ(mainWindow->screen.timeText, "00:00/00:30");
    EXPECT_STREQ(mainWindow->screen.statusText, "♪Song.Name.wav を再生中...");
    EXPECT_EQ(barMaximum(), 30);
    EXPECT_TRUE(IsWindowEnabled(mainWindow->seekBar));
}

TEST(NowPlayingPanel, TheStartedTextsFromTagsRatesAndLength) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    NowPlaying& n = player->nowPlaying;
    // A tag that is empty or holds only a space counts as missing: the title falls back to the
    // file name, the artist to the placeholder. Lengths are cut to whole seconds and minutes run
    // on past 59: 3725.4 s is 62 * 60 + 5, shown as 62:05, and 0.5 s gives 00:00 and a bar maximum
    // of 0. A format text without rates gives the dashes.
    struct Case {
        const char* title;
        const char* artist;
        const char* format;
        double length;
        const char* shownTitle;
        const char* shownArtist;
        const char* rates;
        const char* lengthText;
        const char* timeText;
    } cases[] = {
        {" ", "Artist", "MPEG1 Layer3 44.1_kHz VBR", 3725.4, "Song.Name", "Artist", "44.1kHz / VBR", "62:05",
         "00:00/62:05"},
        {"Title", " ", "MPEG1 Layer3 48_kHz 192_kb/s", 61.5, "Title", kPlaceholder, "48kHz / 192kbps", "01:01",
         "00:00/01:01"},
        {"", "", "no rates here", 0.5, "Song.Name", kPlaceholder, "－－/－－", "00:00", "00:00/00:00"},
    };
    for (const Case& c : cases) {
        player->panel.updatePanel(PanelEvent::Stopped);
        std::strcpy(n.tags.title, c.title);
        std::strcpy(n.tags.artist, c.artist);
        FileInfoBlock block = {};
        std::strcpy(block.formatText, c.format);
        block.length = c.length;
        player->panel.updatePanel(PanelEvent::Started, "Song.Name.mp3", &block, "MP3");
        EXPECT_STREQ(n.titleText, c.shownTitle) << c.format;
        EXPECT_STREQ(n.artistText, c.shownArtist) << c.format;
        EXPECT_STREQ(n.typeText, "MP3");
        EXPECT_STREQ(n.ratesText, c.rates) << c.format;
        EXPECT_STREQ(n.lengthText, c.lengthText) << c.format;
        EXPECT_STREQ(mainWindow->screen.timeText, c.timeText) << c.format;
        EXPECT_EQ(barMaximum(), int(c.length)) << c.format;
    }
    player->panel.updatePanel(PanelEvent::Stopped);
}

// The bar counts steps, it does not jump to the position. 5.2 moves it from 0 to 1, and the time
// shows that 1. 5.5 is only 0.3 s after the last step and changes nothing; 7.0 is 1.8 s after it
// and still adds just one. 101.0 comes long enough after 7.0 but lies past the length of 100.4, so
// it is ignored.
TEST(NowPlayingPanel, TheSeekBarStepsOnceATickAndTheTimeIsTheBars) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    FileInfoBlock block = {};
    block.length = 100.4;
    player->panel.updatePanel(PanelEvent::Started, "x.wav", &block, nullptr);
    NowPlayingPanel& panel = player->panel;
    panel.updatePosition(5.2);
    EXPECT_EQ(barPosition(), 1);
    EXPECT_STREQ(mainWindow->screen.timeText, "00:01/01:40");
    panel.updatePosition(5.5);
    EXPECT_EQ(barPosition(), 1) << "within a second of the last step";
    panel.updatePosition(7.0);
    EXPECT_EQ(barPosition(), 2);
    // The bar's selection ends at the thumb, so the played part is marked along with each step.
    EXPECT_EQ(SendMessageA(mainWindow->seekBar, TBM_GETSELEND, 0, 0), 2);
    // A position past the length leaves everything as it was.
    panel.updatePosition(101.0);
    EXPECT_EQ(barPosition(), 2);
    player->panel.updatePanel(PanelEvent::Stopped);
}

TEST(NowPlayingPanel, PausingHoldsTheTimeAndResumingGoesOn) {
    TempFolder temp;
    makeWave(temp.file("ten.wav"), 10);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    play("ten.wav");
    // Waiting for the first step shows that the time was running before the pause, so that a text
    // which stands still afterwards means something.
    ASSERT_TRUE(pumpUntil([] { return std::strcmp(mainWindow->screen.timeText, "00:01/00:10") == 0; }));
    command(IDC_PAUSE);
    EXPECT_EQ(player->nowPlaying.state, 2);
    EXPECT_STREQ(mainWindow->screen.statusText, "♪一時停止中...");
    // A copy, because timeText is the live buffer and would otherwise be compared with itself.
    const std::string held = mainWindow->screen.timeText;
    // The wait is longer than the second between two steps, and messages are pumped throughout so
    // that timers are still delivered. A time that kept running would have changed by the end.
    const DWORD until = GetTickCount() + 1500;
    pumpUntil([until] { return GetTickCount() > until; });
    EXPECT_EQ(mainWindow->screen.timeText, held);
    command(IDC_RESUME);
    EXPECT_EQ(player->nowPlaying.state, 1);
    EXPECT_STREQ(mainWindow->screen.statusText, "♪ten.wav を再生中...");
    EXPECT_TRUE(pumpUntil([&] { return mainWindow->screen.timeText != held; }));
}

TEST(NowPlayingPanel, DraggingTheThumbShowsItsTimeAndReleasingAtTheEndAdvances) {
    TempFolder temp;
    makeWave(temp.file("a.wav"), 10);
    makeWave(temp.file("b.wav"), 10);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 1;
    play("a.wav");
    scrollSeekBar(5, TB_THUMBTRACK);
    EXPECT_STREQ(mainWindow->screen.timeText, "00:05/00:10");
    // Tracking changes only the text and the thumb. The song itself plays on from where it was,
    // still within its first second, although the panel shows 00:05.
    EXPECT_LT(player->positionMs(), 1000);
    // The timer leaves the dragged thumb alone.
    const DWORD until = GetTickCount() + 800;
    pumpUntil([until] { return GetTickCount() > until; });
    EXPECT_EQ(barPosition(), 5);

    // Letting go at the bar's maximum, 10 for this song, counts as reaching the end: the next row
    // starts to play and its bar begins at 0 again.
    scrollSeekBar(barMaximum(), TB_ENDTRACK);
    EXPECT_STREQ(listPanel->playingName, "b.wav");
    EXPECT_EQ(player->nowPlaying.state, 1);
    EXPECT_EQ(barPosition(), 0);
}

// Pixels of exactly the text colour in the title line of the panel.
int titlePixels() {
    HWND panel = player->panel.window;
    // RDW_UPDATENOW has the panel painted before the call returns, so the pixels read below belong
    // to the present texts and colour.
    RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(panel);
    RECT client;
    GetClientRect(panel, &client);
    // The title is the panel's second line, one line height below the first, which holds its
    // heading.
    const int top = layout.panelTextY + layout.panelLineHeight;
    int count = 0;
    for (int y = top; y < top + layout.panelLineHeight; ++y) {
        for (int x = 0; x < client.right; ++x) count += GetPixel(dc, x, y) == settings->JA;
    }
    ReleaseDC(panel, dc);
    return count;
}

// The placeholder is drawn in the same colour, so a count above zero already proves the colour and
// the line that is read. Six wide letters must then give more than twice as many pixels, which the
// dashes alone could not reach.
TEST(NowPlayingPanel, TheTitleIsDrawnInTheTextColourOnceASongStarts) {
    TempFolder temp;
    makeWave(temp.file("WWWWWW.wav"), 30);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    // A colour the wallpaper does not hold.
    settings->JA = RGB(1, 254, 3);
    settings->ST = 0;
    // Before: the placeholder's thin dashes; after: the name's strokes.
    const int placeholder = titlePixels();
    EXPECT_GT(placeholder, 0);
    play("WWWWWW.wav");
    EXPECT_GT(titlePixels(), 2 * placeholder);
}

}  // namespace
