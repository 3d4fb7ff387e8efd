// The six play-control buttons: images composed from the wallpaper and the recoloured
// glyph, the shared place of play, pause and resume, and the focus after a click.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window.h"
#include "player/player.h"
#include "settings/settings.h"
#include "tests/ui/focus_watch.h"
#include "tests/ui/render_support.h"
#include "tests/ui/ui_app.h"

namespace {

// bitmapPixels returns this value wherever a glyph resource has no glyph. The comparison in
// checkImage is exact, so a pixel of any other value counts as glyph.
constexpr uint32_t kBackground = 0x00FF80;  // RGB(0,255,128) as 0x00RRGGBB
constexpr uint32_t kLightGrey = 0xF0F0F0;
constexpr uint32_t kBlack = 0x000000;

// The 800x450 glyphs of play, pause, resume, stop, next, previous.
constexpr int kBlackSet[6] = {132, 133, 137, 134, 135, 136};
// Indexed by button number like kBlackSet, so one index names the same control in both: button 3,
// stop, is 134 there and 153 here.
constexpr int kWhiteSet[6] = {150, 152, 156, 153, 154, 155};

// A COLORREF keeps red in its low byte, while bitmapPixels gives red in bits 16 to 23, so red and
// blue must change places. RGB(255, 255, 254) is stored as 0x00FEFFFF and comes out as 0xFFFFFE.
uint32_t asPixel(COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); }

// One pair of text settings and the images it must give. outline is the value handed to
// applyTextSettings; outlined is what checkImage expects to see. outlineColour is not read when
// outlined is false.
struct GlyphCase {
    const char* what;
    COLORREF text;
    int outline;
    const int* set;
    bool outlined;
    uint32_t outlineColour;
};

// Starts the program on an empty folder for each test. The width is asserted because the glyph ids
// above belong to the 800x450 window; a failed assertion in SetUp keeps the test body from
// running. folder is declared before app, so app is destroyed first.
class ButtonImages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(app.result(), 0);
        ASSERT_EQ(layout.buttonWidth, 64) << "the 800x450 window";
    }
    TempFolder folder;
    UiApp app{folder.path()};
};

// Compares a button's image with what it must show: the text colour where the glyph is,
// the outline colour on background pixels beside a glyph pixel (left, right, above,
// below), the wallpaper elsewhere. Counts the background pixels that touch the glyph
// only diagonally.
void checkImage(int button, const GlyphCase& c, int* diagonalOnly) {
    // The image lies inside a frame two pixels wide on each side, hence 4 less in both directions.
    // The same 2 returns as the offset in the wallpaper lookup below.
    const int w = layout.buttonWidth - 4, h = layout.buttonHeight - 4;
    HBITMAP resource = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.set[button]), IMAGE_BITMAP, w, h, 0));
    // Leaves only this helper; the calling loop goes on to its next button.
    ASSERT_TRUE(resource);
    const std::vector<uint32_t> glyph = bitmapPixels(resource, w, h);
    DeleteObject(resource);
    const std::vector<uint32_t> image = bitmapPixels(mainWindow->screen.buttonImages[button], w, h);
    RECT place = {};
    GetWindowRect(mainWindow->screen.buttons[button], &place);
    // GetWindowRect answers in screen coordinates, but the wallpaper is read relative to the main
    // window's client area. The rectangle is passed as two points, so both corners are converted.
    MapWindowPoints(nullptr, mainWindow->mainWnd, reinterpret_cast<POINT*>(&place), 2);

    // Positions outside the image count as background. Without the bounds test, x = -1 would read
    // the last pixel of the row above, and y = -1 would read before the vector.
    auto isGlyph = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && glyph[size_t(y) * w + x] != kBackground;
    };
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool beside = isGlyph(x - 1, y) || isGlyph(x + 1, y) || isGlyph(x, y - 1) || isGlyph(x, y + 1);
            const bool diagonal =
                isGlyph(x - 1, y - 1) || isGlyph(x + 1, y - 1) || isGlyph(x - 1, y + 1) || isGlyph(x + 1, y + 1);
            uint32_t want;
            if (isGlyph(x, y)) {
                // The glyph itself is tested before the outline, so a glyph pixel next to another
                // one keeps the text colour.
                want = asPixel(c.text);
            } else if (c.outlined && beside) {
                want = c.outlineColour;
            } else {
                // place is the button's outer corner, so 2 is added to skip the frame and land on
                // the wallpaper pixel behind image pixel (x, y).
                want = asPixel(GetPixel(mainWindow->screen.wallpaperDc, place.left + 2 + x, place.top + 2 + y));
                *diagonalOnly += diagonal && !beside;
            }
            const uint32_t got = image[size_t(y) * w + x];
            // wrong++ runs only for a mismatch, and its old value is 0 just once. The first bad
            // pixel is therefore reported in detail and the rest are merely counted for the check
            // at the end.
            if (got != want && wrong++ == 0) {
                ADD_FAILURE() << "button " << button << " pixel " << x << "," << y << ": " << std::hex << got
                              << " instead of " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "button " << button;
}

TEST_F(ButtonImages, GlyphsTakeTheTextColourWithAnOutlineOnlyBesideThem) {
    // The third case differs from white by one step of blue and must still take the first set and
    // the light grey outline, so the white set belongs to exact white alone.
    const GlyphCase cases[] = {
        {"red, outlined", RGB(255, 0, 0), 1, kBlackSet, true, kLightGrey},
        {"white takes the white set and a black outline", RGB(255, 255, 255), 1, kWhiteSet, true, kBlack},
        {"one step from white takes the first set", RGB(255, 255, 254), 1, kBlackSet, true, kLightGrey},
        {"red without the outline", RGB(255, 0, 0), 0, kBlackSet, false, 0},
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.what);
        applyTextSettings(c.text, c.outline);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(layout.buttonImageIds[i], c.set[i]) << i;
        }
        // Summed over all six buttons of the case, since a single glyph may have few such pixels.
        int diagonalOnly = 0;
        for (int button = 0; button < 6; ++button) checkImage(button, c, &diagonalOnly);
        // The triangles' steps leave such pixels, which must show the wallpaper.
        if (c.outlined) {
            // Shows that the corner rule was really exercised: with no pixel touching the glyph
            // only diagonally, an outline drawn in all eight directions would pass as well.
            EXPECT_GT(diagonalOnly, 10);
        }
    }
}

TEST_F(ButtonImages, EachShownButtonShowsItsImageInsideItsFrame) {
    applyTextSettings(RGB(255, 0, 0), 1);
    const int w = layout.buttonWidth - 4, h = layout.buttonHeight - 4;
    // Pause and resume, buttons 1 and 2, share the place of play and are hidden while the player
    // is stopped, so they cannot be captured here.
    for (int button : {0, 3, 4, 5}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(IsWindowVisible(mainWindow->screen.buttons[button]));
        const std::vector<uint32_t> image = bitmapPixels(mainWindow->screen.buttonImages[button], w, h);
        const Snapshot shown(mainWindow->screen.buttons[button]);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            // Each comparison adds 0 or 1. The snapshot covers the whole button, so image pixel
            // (0, 0) is found at (2, 2) in it.
            for (int x = 0; x < w; ++x) wrong += shown.at(x + 2, y + 2) != asColour(image[size_t(y) * w + x]);
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Which of play, pause and resume is shown; -1 unless exactly one.
int shownPlayControl() {
    // The count is kept beside the index because with two controls visible the index alone would
    // name the later one and look valid.
    int shown = -1, count = 0;
    for (int i = 0; i < 3; ++i) {
        if (IsWindowVisible(mainWindow->screen.buttons[i])) {
            shown = i;
            ++count;
        }
    }
    return count == 1 ? shown : -1;
}

// In screen coordinates, so two results can be compared only while the main window stays where it
// is.
RECT placeOf(HWND button) {
    RECT r = {};
    GetWindowRect(button, &r);
    return r;
}

TEST(PlayControls, PauseTwiceShowsResumeThenPauseAtOnePlaceAndNoButtonKeepsTheFocus) {
    TempFolder folder;
    // Two files, so that next and previous have another song to move to, and long ones, so that no
    // song ends during the clicks.
    for (const char* name : {"a.wav", "b.wav"}) makeWave(folder.file(name), 30);
    UiApp app(folder.path());
    ASSERT_EQ(app.result(), 0);
    EXPECT_EQ(shownPlayControl(), 0) << "play while stopped";
    const RECT place = placeOf(mainWindow->screen.buttons[0]);

    selectRow(listPanel->explorerView, rowNamed("a.wav"));
    listPanel->focusList = 1;
    FocusWatch watch;
    // Play, pause, resume, next, previous, stop: what each click leaves shown.
    const struct {
        int button;
        // 0 is stopped, 1 playing and 2 paused. The steps depend on their order, each starting
        // from what the one before left: {2, 1, 1} resumes what {1, 2, 2} paused.
        int state;
        int shown;
    } clicks[] = {{0, 1, 1}, {1, 2, 2}, {2, 1, 1}, {4, 1, 1}, {5, 1, 1}, {3, 0, 0}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(testing::Message() << "button " << click.button);
        HWND button = mainWindow->screen.buttons[click.button];
        // BM_CLICK goes straight to the window without the mouse, so it proves nothing about the
        // button being on screen; that is asserted first.
        ASSERT_TRUE(IsWindowVisible(button));
        ASSERT_TRUE(takeForeground(mainWindow->mainWnd));
        SendMessageA(button, BM_CLICK, 0, 0);
        expectFocusLeftWith(watch, button);
        EXPECT_EQ(player->nowPlaying.state, click.state);
        ASSERT_EQ(shownPlayControl(), click.shown);
        const RECT shownPlace = placeOf(mainWindow->screen.buttons[click.shown]);
        EXPECT_TRUE(EqualRect(&place, &shownPlace));
    }
}

}  // namespace
