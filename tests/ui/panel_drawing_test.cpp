// The now-playing panel's drawing: the walking figure's steps and turns, its strip
// composed over the back buffer, and the panel's texts, plain and outlined.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/layout.h"
#include "app/main_window.h"
#include "player/panel_text.h"
#include "player/player.h"
#include "player/random.h"
#include "player/sprite.h"
#include "settings/settings.h"
#include "tests/ui/ui_app.h"

namespace {

constexpr int kPanelControlId = 3;
// The value lies outside the facings 0 to 3, so in a table of expected results it cannot be taken
// for a real one.
constexpr int8_t kTurn = -1;  // facing 0 or 2, as the generator decides

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

HWND panelWindow() { return GetDlgItem(mainWindow->mainWnd, kPanelControlId); }

// The greatest x at which the whole figure is still inside its travel. It is worked out at each
// call because a test changes the figure's width.
int32_t walkingRange() { return layout.spriteTravel - layout.spriteWidth; }

// The player's windows with the figure loaded afresh and the figure's timer stopped, so
// that only the test steps it.
class PanelDrawing : public ::testing::Test {
protected:
    // A fatal failure here keeps googletest from running the test's body, so the tests may use the
    // window and the sprite's buffer without checking them again.
    void SetUp() override {
        ASSERT_EQ(app.result(), 0);
        ASSERT_TRUE(panelWindow());
        KillTimer(panelWindow(), 2);
        // Above the windows of tests running beside this one.
        SetWindowPos(mainWindow->mainWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        loadSprite(panelWindow(), instance(), mainWindow->screen);
        ASSERT_TRUE(sprite.bufferDC);
    }

    // The order matters: app is built from the folder's path, and members are destroyed in
    // reverse, so the program is gone before its folder.
    TempFolder folder;
    UiApp app{folder.path()};
};

// A 32-bit memory bitmap filled with one colour.
class Canvas {
public:
    // At 32 bits a pixel GDI stores each colour exactly, which the comparisons for equality rely
    // on; the negative height puts the first row at the top.
    Canvas(int width, int height, COLORREF background) {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        original = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(background);
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the DC's original one goes
    // back first.
    ~Canvas() {
        SelectObject(dc, original);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The right and bottom edges are excluded, as GDI does. Outside the bitmap GetPixel gives
    // CLR_INVALID, which matches no RGB colour, so a rectangle that reaches too far adds nothing.
    int count(const RECT& r, COLORREF colour) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == colour;
        }
        return n;
    }

    HDC dc;

private:
    HBITMAP bitmap;
    HGDIOBJ original;
};

// What the strip must show at (x, y): the frame's pixel where the frame covers it and is
// not the key colour, the back buffer elsewhere.
COLORREF expectedStripPixel(int x, int y) {
    // Four steps share three columns of the sheet: steps 1 and 3 both show the standing frame at
    // 24. The facing picks a row of 32 pixels, and the divisions below lead from the scaled figure
    // back to the sheet. At double size, step 2, facing 1, fx 10 and y 5 read column 48 + 5 = 53
    // and row 32 + 2 = 34.
    static constexpr int frameX[4] = {0, 24, 48, 24};
    const int fx = x - (layout.spriteLeft + sprite.spriteX);
    if (fx >= 0 && fx < layout.spriteWidth) {
        const COLORREF frame = GetPixel(sprite.sheetDC, frameX[sprite.animStep] + fx * 24 / layout.spriteWidth,
                                        sprite.facing * 32 + y * 32 / layout.spriteHeight);
        if (frame != sprite.transparentColour) return frame;
    }
    return GetPixel(mainWindow->screen.wallpaperDc, layout.panelBackX + x, layout.panelBackY + layout.stripTop + y);
}

RECT panelClient() {
    RECT client = {};
    GetClientRect(panelWindow(), &client);
    return client;
}
int panelWidth() { return panelClient().right; }
int panelHeight() { return panelClient().bottom; }

// Compares the strip at (0, stripTop) of dc with what it must show, as far as the panel
// shows it (the strip runs under the panel's edge, beyond the back buffer); the number
// of figure pixels seen, or -1 after the first wrong pixel.
int checkStrip(HDC dc) {
    const int shown = std::min<int>(layout.stripWidth, panelWidth());
    int figure = 0;
    for (int y = 0; y < layout.spriteHeight; ++y) {
        for (int x = 0; x < shown; ++x) {
            const COLORREF want = expectedStripPixel(x, y);
            const COLORREF got = GetPixel(dc, x, layout.stripTop + y);
            if (got != want) {
                ADD_FAILURE() << "strip pixel " << x << "," << y << ": " << std::hex << got << " instead of " << want;
                return -1;
            }
            // Counts where the strip differs from the wallpaper. A figure pixel that happens to
            // have the wallpaper's colour is missed, so the result is a lower bound and callers
            // compare it with a modest minimum, which -1 fails as well.
            figure += want != GetPixel(mainWindow->screen.wallpaperDc, layout.panelBackX + x,
                                       layout.panelBackY + layout.stripTop + y);
        }
    }
    return figure;
}

// One tick of the figure: the state before it and the state wanted after it. Positions are given
// in walking steps, so the cases hold at whatever step size the layout has.
struct WalkCase {
    const char* what;
    int8_t mode, step, facing;
    bool fromRangeEnd;  // the start position counts from the end of the walking range
    int startSteps;     // start position in walking steps from 0 or from the range's end
    int8_t wantMode, wantStep, wantFacing;
    int movedSteps;
};

// The step advances before the turn is decided, and only steps 1 and 3 may turn. Starting one step
// short of the right end on step 0, the figure arrives there on step 1 and changes to mode 2.
// Starting at the end on step 1, it goes one step beyond on step 2 and stays in mode 1. Walking
// also corrects the facing, to 1 rightwards and 3 leftwards, and spinning goes to a fixed frame, 2
// in mode 4 and 0 in mode 5.
TEST_F(PanelDrawing, EachTickStepsTheModeAndTurnsOnlyOnAStandingFrame) {
    const WalkCase cases[] = {
        {"walking right", 1, 0, 2, false, 5, 1, 1, 1, 1},
        {"walking right wraps the step", 1, 3, 1, false, 5, 1, 0, 1, 1},
        {"reaching the right end on step 1 turns", 1, 0, 1, true, -1, 2, 1, kTurn, 1},
        {"past the right end on step 2 walks on", 1, 1, 1, true, 0, 1, 2, 1, 1},
        {"past the right end on step 3 turns", 1, 2, 1, true, 1, 2, 3, kTurn, 1},
        {"walking left", 2, 1, 0, false, 20, 2, 2, 3, -1},
        {"reaching the left end on step 3 turns", 2, 2, 3, false, 1, 1, 3, kTurn, -1},
        {"past the left end on step 0 walks on", 2, 3, 3, false, 0, 2, 0, 3, -1},
        {"marching", 3, 3, 0, false, 7, 3, 0, 2, 0},
        {"spinning one way", 4, 0, 3, false, 7, 4, 2, 0, 0},
        {"spinning one way from the right", 4, 1, 1, false, 7, 4, 2, 2, 0},
        {"spinning the other way", 5, 2, 0, false, 7, 5, 0, 3, 0},
        {"spinning the other way from the front", 5, 2, 2, false, 7, 5, 0, 1, 0},
        {"idle", 0, 2, 1, false, 7, 0, 2, 1, 0},
        {"an unknown mode", 6, 2, 1, false, 7, 6, 2, 1, 0},
    };
    const int32_t step = layout.spriteStep;
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t start = (c.fromRangeEnd ? walkingRange() : 0) + c.startSteps * step;
        sprite.spriteMode = c.mode;
        sprite.animStep = c.step;
        sprite.facing = c.facing;
        sprite.spriteX = start;
        randomSeed(11);
        // The generator is seeded, asked once and seeded again, so this is the number a turn
        // inside stepSprite will draw. Its lowest bit, doubled, gives facing 0 or 2. The
        // prediction holds only while the turn uses the first number drawn.
        const int8_t turned = int8_t((randomNext31() & 1) * 2);
        randomSeed(11);
        stepSprite();
        EXPECT_EQ(sprite.spriteMode, c.wantMode);
        EXPECT_EQ(sprite.animStep, c.wantStep);
        EXPECT_EQ(sprite.facing, c.wantFacing == kTurn ? turned : c.wantFacing);
        EXPECT_EQ(sprite.spriteX, start + c.movedSteps * step);
    }
}

TEST_F(PanelDrawing, AWalkBackAndForthStaysNearTheRange) {
    setSprite(1, 1, 1);
    sprite.spriteX = walkingRange() / 2;
    int turns = 0;
    int32_t lowest = sprite.spriteX, highest = sprite.spriteX;
    for (int tick = 0; tick < 400; ++tick) {
        const int8_t before = sprite.spriteMode;
        stepSprite();
        turns += sprite.spriteMode != before;
        lowest = std::min(lowest, sprite.spriteX);
        highest = std::max(highest, sprite.spriteX);
        ASSERT_TRUE(sprite.spriteMode == 1 || sprite.spriteMode == 2);
    }
    // Without this the bounds below would also pass for a figure that never left the middle.
    EXPECT_GE(turns, 4);
    // A turn waits at most one step for a standing frame.
    EXPECT_GE(lowest, -layout.spriteStep);
    EXPECT_LE(highest, walkingRange() + layout.spriteStep);
}

// Nine is neither a mode nor a facing used here, so a 9 still in place afterwards shows that
// nothing was stored. Modes 1 and 2 are stored along with whatever facing goes with them, even 0.
TEST_F(PanelDrawing, OnlyAWalkIsRemembered) {
    struct Case {
        int8_t mode, facing;
        int8_t wantMode, wantFacing;
    } cases[] = {{1, 1, 1, 1}, {2, 3, 2, 3}, {2, 0, 2, 0}, {3, 2, 9, 9}, {4, 1, 9, 9}, {0, 2, 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode));
        sprite.savedMode = 9;
        sprite.savedFacing = 9;
        sprite.spriteMode = c.mode;
        sprite.facing = c.facing;
        rememberWalk();
        EXPECT_EQ(sprite.savedMode, c.wantMode);
        EXPECT_EQ(sprite.savedFacing, c.wantFacing);
    }
}

// The walk to come is the first random number's lowest bit plus one: 1 is rightwards with facing
// 1, 2 is leftwards with facing 3. As in the step test, seeding twice lets the test foresee the
// draw.
TEST_F(PanelDrawing, LoadingStartsIdleMidwayWithARandomWalkToComeAndTheStripComposed) {
    bool seen[3] = {};
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        randomSeed(seed);
        const int8_t walk = int8_t((randomNext31() & 1) + 1);
        randomSeed(seed);
        loadSprite(panelWindow(), instance(), mainWindow->screen);
        EXPECT_EQ(sprite.spriteMode, 0);
        EXPECT_EQ(sprite.animStep, 1);
        EXPECT_EQ(sprite.facing, 2);
        EXPECT_EQ(sprite.savedMode, walk);
        EXPECT_EQ(sprite.savedFacing, walk == 1 ? 1 : 3);
        EXPECT_EQ(sprite.spriteX, walkingRange() / 2);
        seen[walk] = true;
    }
    // The six seeds have to produce both walks, or one of the two facings would go unchecked.
    // Index 0 is never set, since a walk is 1 or 2.
    EXPECT_TRUE(seen[1] && seen[2]);
    // The sheet's top left pixel sets the key colour, so that corner must stay background in the
    // picture.
    EXPECT_EQ(sprite.transparentColour, GetPixel(sprite.sheetDC, 0, 0));

    // The first paint finds the idle figure over the wallpaper, before any tick.
    Canvas panel(layout.stripWidth, layout.stripTop + layout.spriteHeight, RGB(1, 2, 3));
    paintSprite(panel.dc);
    EXPECT_GT(checkStrip(panel.dc), 50);
}

TEST_F(PanelDrawing, TheStripShowsTheFrameOverTheWallpaperInThePanelAtEitherScale) {
    // The layout is a single global that the drawing code reads, so the test changes it in place
    // and has to put this copy back.
    const Layout saved = layout;
    for (int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        layout.spriteWidth = 24 * scale;
        layout.spriteHeight = 32 * scale;
        loadSprite(panelWindow(), instance(), mainWindow->screen);
        // The position is set before setSprite because the window is read straight after that
        // call, with no paint in between: the call itself has to bring the frame to the screen at
        // its place.
        sprite.spriteX = 17;
        setSprite(3, 0, 1);

        HDC dc = GetDC(panelWindow());
        // The figure's area grows with the square of the scale, so the minimum goes from 50 pixels
        // to 200 at double size.
        EXPECT_GT(checkStrip(dc), 50 * scale * scale);
        ReleaseDC(panelWindow(), dc);
        // The panel's paint shows the same strip.
        Canvas panel(layout.stripWidth, layout.stripTop + layout.spriteHeight, RGB(1, 2, 3));
        paintSprite(panel.dc);
        EXPECT_GT(checkStrip(panel.dc), 50 * scale * scale);
    }
    layout = saved;
    loadSprite(panelWindow(), instance(), mainWindow->screen);
}

TEST_F(PanelDrawing, IdleOrAnUnknownModeLeavesTheStripAlone) {
    const COLORREF marker = RGB(1, 2, 3);
    HBRUSH brush = CreateSolidBrush(marker);
    for (int8_t mode : {0, 6, -1}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(mode));
        RECT strip = {0, 0, layout.stripWidth, layout.spriteHeight};
        // The marker goes straight into the back buffer, so it survives a tick only if that tick
        // composes nothing.
        FillRect(sprite.bufferDC, &strip, brush);
        sprite.spriteMode = mode;
        stepSprite();
        EXPECT_EQ(GetPixel(sprite.bufferDC, 0, 0), marker);
    }
    DeleteObject(brush);
    // The counterpart: a marching tick does compose the strip and wipes the marker out, which
    // shows that the checks above could have failed.
    sprite.spriteMode = 3;
    stepSprite();
    EXPECT_NE(GetPixel(sprite.bufferDC, 0, 0), marker);
}

TEST_F(PanelDrawing, WithoutTheSheetTheStripStaysEmptyAndStepsStillRun) {
    // Our audio library holds no pictures.
    loadSprite(panelWindow(), GetModuleHandleA("bass.dll"), mainWindow->screen);
    EXPECT_FALSE(sprite.sheetDC);
    EXPECT_FALSE(sprite.sheetBitmap);
    EXPECT_FALSE(sprite.bufferDC);
    EXPECT_FALSE(sprite.bufferBitmap);

    setSprite(1, 0, 1);
    // With no sheet and no buffer the walk still has to be counted: eight ticks from 0 bring the
    // figure to eight steps, while painting leaves every pixel of the strip in the canvas's
    // background.
    sprite.spriteX = 0;
    for (int tick = 0; tick < 8; ++tick) stepSprite();
    EXPECT_EQ(sprite.spriteX, 8 * layout.spriteStep);
    Canvas panel(layout.stripWidth, layout.stripTop + layout.spriteHeight, RGB(1, 2, 3));
    paintSprite(panel.dc);
    const RECT strip = {0, layout.stripTop, layout.stripWidth, layout.stripTop + layout.spriteHeight};
    EXPECT_EQ(panel.count(strip, RGB(1, 2, 3)), layout.stripWidth * layout.spriteHeight);
}

TEST_F(PanelDrawing, ReleaseDeletesEveryHandleAndMayRunTwice) {
    // The handles are copied first because the release clears the sprite's own fields, and the
    // copies are then needed to ask GDI whether the objects still exist.
    const HGDIOBJ handles[] = {sprite.sheetDC, sprite.sheetBitmap, sprite.bufferDC, sprite.bufferBitmap};
    releaseSprite();
    // GetObjectType returns 0 for a handle that no longer names an object, so this tells a deleted
    // object from one that was merely forgotten.
    for (HGDIOBJ h : handles) EXPECT_EQ(GetObjectType(h), 0u);
    EXPECT_FALSE(sprite.sheetDC || sprite.sheetBitmap || sprite.bufferDC || sprite.bufferBitmap);
    releaseSprite();
    // Stepping and painting after the release must cope with the null handles; the canvas keeps
    // its background.
    setSprite(2, 0, 3);
    stepSprite();
    Canvas panel(layout.stripWidth, layout.stripTop + layout.spriteHeight, RGB(1, 2, 3));
    paintSprite(panel.dc);
    EXPECT_EQ(GetPixel(panel.dc, 0, layout.stripTop), RGB(1, 2, 3));
}

// Bit 1 goes before bit 2 and bit 2 before bit 4: 6 is 4 + 2 and reads as 1-REPEAT, 5 is 4 + 1 and
// reads as REPEAT. 8 has none of the three and gives NOTHING, while -1 has them all and gives
// REPEAT.
TEST(PlayModeText, TheLowestOfTheThreeBitsDecides) {
    const struct {
        int8_t mode;
        const char* text;
    } cases[] = {{0, "NOTHING"}, {1, "REPEAT"}, {2, "1-REPEAT"}, {3, "REPEAT"}, {4, "RANDOM"},
                 {6, "1-REPEAT"}, {5, "REPEAT"}, {8, "NOTHING"}, {-1, "REPEAT"}};
    for (const auto& c : cases) EXPECT_STREQ(playModeText(c.mode), c.text) << int(c.mode);
}

// The panel's texts drawn into a memory bitmap of the panel's size.
class PanelText : public PanelDrawing {
protected:
    void SetUp() override {
        PanelDrawing::SetUp();
        font = CreateFontA(layout.panelFontHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS UI Gothic");
        settings->JA = kText;
        settings->ST = 0;
        std::strcpy(nowPlaying.titleText, "Blue Hour");
        std::strcpy(nowPlaying.artistText, "Someone");
    }
    void TearDown() override { DeleteObject(font); }

    // The line at y0 + lines * L + gaps * G, across the panel.
    RECT lineRect(int lines, int gaps) const {
        const int y = layout.panelTextY + lines * layout.panelLineHeight + gaps * layout.panelGroupGap;
        return {0, y, panelWidth(), y + layout.panelLineHeight};
    }

    // The three colours are far apart, so a pixel counted for one cannot belong to another.
    // Blended edge pixels match none of them, which is why the tests ask for minimum counts.
    static constexpr COLORREF kBackground = RGB(20, 60, 20);
    static constexpr COLORREF kText = RGB(230, 40, 60);
    static constexpr COLORREF kOutline = RGB(0xF0, 0xF0, 0xF0);
    HFONT font = nullptr;
    // Separate from the player's own record and zeroed, so a text that SetUp does not fill is
    // empty, like the type, and both play modes are 0.
    NowPlaying nowPlaying = {};
};

TEST_F(PanelText, AValueLineIsDrawnInTheTextColourOnlyWhenItHasText) {
    Canvas panel(panelWidth(), panelHeight(), kBackground);
    const HGDIOBJ fontBefore = GetCurrentObject(panel.dc, OBJ_FONT);
    drawPanelText(panel.dc, nowPlaying, font, mainWindow->screen);
    EXPECT_EQ(GetCurrentObject(panel.dc, OBJ_FONT), fontBefore);
    EXPECT_GT(panel.count(lineRect(0, 0), kText), 20);  // [Music Name]
    EXPECT_GT(panel.count(lineRect(1, 0), kText), 20);  // the title
    EXPECT_GT(panel.count(lineRect(3, 1), kText), 20);  // the artist
    EXPECT_EQ(panel.count(lineRect(5, 2), kText), 0);   // no type
    EXPECT_GT(panel.count(lineRect(13, 5), kText), 20);  // the explorer's mode

    // Only the value disappears: its heading on the line above is still drawn, and the lines keep
    // their places.
    nowPlaying.titleText[0] = '\0';
    Canvas untitled(panelWidth(), panelHeight(), kBackground);
    drawPanelText(untitled.dc, nowPlaying, font, mainWindow->screen);
    EXPECT_EQ(untitled.count(lineRect(1, 0), kText), 0);
    EXPECT_GT(untitled.count(lineRect(0, 0), kText), 20);
}

TEST_F(PanelText, TheOutlineSettingStrokesThePathAndPutsThePenAndBrushBack) {
    // The window's own brush and pen are set aside, not deleted, since they go back at the end;
    // the test puts in objects whose colours it can count.
    HBRUSH savedBrush = mainWindow->screen.textBrush;
    HPEN savedPen = mainWindow->screen.outlinePen;
    mainWindow->screen.textBrush = CreateSolidBrush(kText);
    mainWindow->screen.outlinePen = CreatePen(PS_SOLID, 0, kOutline);

    // Plain unless the setting asks for the outline.
    Canvas plain(panelWidth(), panelHeight(), kBackground);
    drawPanelText(plain.dc, nowPlaying, font, mainWindow->screen);
    EXPECT_EQ(plain.count(lineRect(1, 0), kOutline), 0);

    settings->ST = 1;
    Canvas outlined(panelWidth(), panelHeight(), kBackground);
    const HGDIOBJ penBefore = GetCurrentObject(outlined.dc, OBJ_PEN);
    const HGDIOBJ brushBefore = GetCurrentObject(outlined.dc, OBJ_BRUSH);
    drawPanelText(outlined.dc, nowPlaying, font, mainWindow->screen);
    EXPECT_GT(outlined.count(lineRect(1, 0), kOutline), 20);
    // The minimum is lower than for the outline because the pen's stroke runs along the letters'
    // edges and covers part of their fill.
    EXPECT_GT(outlined.count(lineRect(1, 0), kText), 5);
    EXPECT_EQ(GetCurrentObject(outlined.dc, OBJ_PEN), penBefore);
    EXPECT_EQ(GetCurrentObject(outlined.dc, OBJ_BRUSH), brushBefore);

    // These can be deleted because drawing has put the canvas's earlier pen and brush back; GDI
    // does not delete a pen or brush that is still selected.
    DeleteObject(mainWindow->screen.textBrush);
    DeleteObject(mainWindow->screen.outlinePen);
    // Before the drawing objects exist the outline setting draws plain text.
    mainWindow->screen.textBrush = nullptr;
    // The outline setting is still on from above, so this drawing goes through the case where it
    // is wanted but there is nothing to draw it with.
    mainWindow->screen.outlinePen = nullptr;
    Canvas early(panelWidth(), panelHeight(), kBackground);
    drawPanelText(early.dc, nowPlaying, font, mainWindow->screen);
    EXPECT_GT(early.count(lineRect(1, 0), kText), 20);

    mainWindow->screen.textBrush = savedBrush;
    mainWindow->screen.outlinePen = savedPen;
}

}  // namespace
