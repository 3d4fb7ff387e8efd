/*
 * Checks the layout arithmetic against fixed numbers, for the three window sizes and for odd
 * input. No window is opened: laidOut starts from a zeroed Layout, enters the frame metrics by
 * hand, sets the requested size and then computes, so the results do not depend on the desktop's
 * own settings.
 */
#include "app/layout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

Layout laidOut(int ws, int w, int h, COLORREF textColour = 0) {
    Layout l = {};
    l.edge = 2;
    l.frameWidth = 8;
    setRequestedSize(l, ws);
    computeLayoutFor(l, ws, w, h, textColour);
    return l;
}

}  // namespace

TEST(Layout, WorkedExampleAt800x450) {
    const Layout l = laidOut(0, 800, 450);
    EXPECT_EQ(l.requestedWidth, 800);
    EXPECT_EQ(l.requestedHeight, 450);
    EXPECT_EQ(l.explorerWidth, 300);
    EXPECT_EQ(l.playlistX, 300);
    EXPECT_EQ(l.playlistWidth, 300);
    EXPECT_EQ(l.panelBackX, 800 - 200 + 2);
    EXPECT_EQ(450 - l.bottomBand, 416);
    EXPECT_EQ(l.buttonX, 12);
    // Three steps cover 234 - 12 = 222, so a step is 74: the 64 of a button and a gap of 10.
    EXPECT_EQ(l.buttonX + 3 * l.buttonStep, 234);
    EXPECT_EQ(l.buttonY, 419);
    EXPECT_EQ(l.buttonWidth, 64);
    EXPECT_EQ(l.buttonHeight, 28);
    EXPECT_EQ(l.volumeIconX, 306);
    EXPECT_EQ(l.volumeIconY, 425);
    EXPECT_EQ(l.volumeIconSize, 16);
    EXPECT_EQ(l.volumeIconX + l.volumeIconSize, 322);
    // bottomBand is 34 here (450 - 416), which puts volumeTop at 8.
    EXPECT_EQ(450 - l.bottomBand + l.volumeTop, 424);
    EXPECT_EQ(800 - l.timeRight - l.seekWidth - 16, 434);
    EXPECT_EQ(450 + l.seekAdjust - ((l.bottomBand - l.seekHeight) >> 1) - l.seekHeight, 426);
    EXPECT_EQ(800 - l.timeRight, 690);
    EXPECT_EQ(l.explorerBackY, 2 + 26);
    EXPECT_EQ(l.spriteLeft, 14);
    EXPECT_EQ(l.spriteTravel, 200 - 2 * 14 - 8);
    EXPECT_EQ(l.settingsDialogId, 121);
}

TEST(Layout, TheTwoLargerSizes) {
    struct Case {
        int ws, w, h;
        int dialog, topBand, bottomBand, column, volumeIconY, buttonY, stripTop, buttonWidth;
    };
    const Case cases[] = {
        {1, 1280, 720, 130, 40, 52, 480, 682, 675, 412, 94},
        {2, 1600, 900, 131, 48, 64, 600, 852, 843, 514, 124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ws);
        const Layout l = laidOut(c.ws, c.w, c.h);
        EXPECT_EQ(l.requestedWidth, c.w);
        EXPECT_EQ(l.requestedHeight, c.h);
        EXPECT_EQ(l.settingsDialogId, c.dialog);
        EXPECT_EQ(l.topBand, c.topBand);
        EXPECT_EQ(l.bottomBand, c.bottomBand);
        EXPECT_EQ(l.explorerWidth, c.column);
        // For size 1 this is 720 - 40 - 52 = 628.
        EXPECT_EQ(l.explorerHeight, c.h - c.topBand - c.bottomBand);
        EXPECT_EQ(l.playlistBackX, 2 + c.column);
        EXPECT_EQ(l.volumeIconY, c.volumeIconY);
        EXPECT_EQ(l.buttonY, c.buttonY);
        EXPECT_EQ(l.stripTop, c.stripTop);
        EXPECT_EQ(l.buttonWidth, c.buttonWidth);
        EXPECT_EQ(l.statusWidth, c.w);
    }
}

TEST(Layout, FollowsTheMeasuredSizeNotTheRequestedOne) {
    const Layout l = laidOut(0, 810, 440);
    EXPECT_EQ(l.requestedWidth, 800);
    EXPECT_EQ(l.explorerWidth, 300);  // 810 / 16 is still 50
    // 440 less a top band of 26 and a bottom band of 34.
    EXPECT_EQ(l.explorerHeight, 380);
    EXPECT_EQ(l.panelBackX, 810 - 200 + 2);
    EXPECT_EQ(l.volumeIconY, 415);
    EXPECT_EQ(l.buttonY, 409);
    EXPECT_EQ(l.statusWidth, 810);
}

TEST(Layout, AnUnknownWindowSizeLaysOutAsTheSmallest) {
    const Layout five = laidOut(5, 800, 450);
    const Layout zero = laidOut(0, 800, 450);
    EXPECT_EQ(five.settingsDialogId, 121);
    EXPECT_EQ(five.requestedWidth, 800);
    // memcmp also compares fields that the two calls leave alone; they match because both layouts
    // start zeroed.
    EXPECT_EQ(std::memcmp(&five, &zero, sizeof five), 0);
}

TEST(Layout, OnlyExactWhiteTextSelectsTheWhiteGlyphs) {
    EXPECT_EQ(laidOut(0, 800, 450, 0xFFFFFF).buttonImageIds[0], 150);
    // One step short in red, the low byte of a COLORREF, is no longer white.
    EXPECT_EQ(laidOut(0, 800, 450, 0xFFFFFE).buttonImageIds[0], 132);
    const Layout white = laidOut(2, 1600, 900, 0xFFFFFF);
    // The ids are listed one by one, since 168 breaks the sequence at the third button.
    const int expected[6] = {163, 164, 168, 165, 166, 167};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(white.buttonImageIds[i], expected[i]);
}
