// The settings pages' choosers: the system's font dialog answered as its user answers
// it, what the font and file dialogs are asked, and a font chosen in a dialog that was
// then cancelled, which the next OK applies.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window.h"
#include "res/settings_dialog_ids.h"
#include "settings/settings.h"
#include "settings/settings_dialog.h"
#include "tests/ui/raster_fonts.h"
#include "tests/ui/render_support.h"
#include "tests/ui/settings_dialog_driver.h"
#include "tests/ui/tray_support.h"
#include "tests/ui/ui_app.h"

namespace {

// The font dialog's face, size and colour lists.
constexpr int kFaceList = 0x470;
// 0x471 between the two is the dialog's style list, which is left as it comes up.
constexpr int kSizeList = 0x472;
constexpr int kColourList = 0x473;
// Has to be a colour the dialog offers and one the buttons do not show by themselves, since the
// tests count its pixels.
constexpr COLORREF kRed = RGB(255, 0, 0);

// Picks an item of one of the font dialog's lists as a click on it does.
void pick(HWND box, int list, int index) {
    HWND combo = GetDlgItem(box, list);
    // CB_SETCURSEL notifies nobody, so the CBN_SELCHANGE a user's click would cause is sent by
    // hand; without it the dialog would not learn of the new selection.
    SendMessageA(combo, CB_SETCURSEL, index, 0);
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

std::string itemText(HWND box, int list, int index) {
    // CB_GETLBTEXT takes no buffer size; 64 bytes are enough, since a face name in a LOGFONTA
    // takes at most 32 with its terminator.
    char text[64] = {};
    SendDlgItemMessageA(box, list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// Adds up the exact matches in the six button images. A pixel blended at a glyph's edge would not
// count, so the tests compare with a low bound.
int buttonPixels(COLORREF colour) {
    int n = 0;
    for (int button = 0; button < 6; ++button) {
        for (uint32_t p : bitmapPixels(mainWindow->screen.buttonImages[button], layout.buttonWidth, layout.buttonHeight)) {
            n += asColour(p) == colour;
        }
    }
    return n;
}

class Choosers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(app.result(), 0); }

    // Declared before app, which is built from its path, and so destroyed after it.
    TempFolder folder;
    UiApp app{folder.path()};
};

TEST_F(Choosers, TheSystemsFontDialogAnsweredByTheUserGivesTheTextItsFaceSizeAndColour) {
    std::strcpy(mainWindow->screen.timeText, "00:00/03:45");
    std::string face;
    // With none before, the red counted at the end can only come from the chosen colour.
    ASSERT_EQ(buttonPixels(kRed), 0);
    ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
        HWND page = showTab(dialog, WindowPage);
        // The click does not return until the font dialog closes, so the answer runs from inside
        // that dialog's loop and must end with a button that closes it.
        const bool answered = answerDialogOpenedBy([&] { click(page, IDC_MAIN_FONT); }, [&](HWND box) {
            const int faces = int(SendDlgItemMessageA(box, kFaceList, CB_GETCOUNT, 0, 0));
            // Takes the first face that differs from the one in use, as choosing the same face
            // again would prove nothing. face stays empty when there is none, which the assertion
            // after the dialog catches.
            for (int i = 0; i < faces && face.empty(); ++i) {
                if (itemText(box, kFaceList, i) != settings->mainFont.lfFaceName) face = itemText(box, kFaceList, i);
            }
            pick(box, kFaceList, int(SendDlgItemMessageA(box, kFaceList, CB_FINDSTRINGEXACT, -1,
                                                          reinterpret_cast<LPARAM>(face.c_str()))));
            pick(box, kSizeList, int(SendDlgItemMessageA(box, kSizeList, CB_FINDSTRINGEXACT, -1,
                                                          reinterpret_cast<LPARAM>("20"))));
            const int colours = int(SendDlgItemMessageA(box, kColourList, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < colours; ++i) {
                // Red is found by the colour kept as item data, since the row's text depends on
                // the system's language.
                if (COLORREF(SendDlgItemMessageA(box, kColourList, CB_GETITEMDATA, i, 0)) == kRed) {
                    pick(box, kColourList, i);
                }
            }
            click(box, IDOK);
        });
        ASSERT_TRUE(answered);
        ASSERT_FALSE(face.empty());
        EXPECT_EQ(settings->mainFontChanged, 1);
        EXPECT_EQ(settings->editMainFont.lfFaceName, face);
        EXPECT_EQ(settings->editMainColor, kRed);
        EXPECT_STRNE(settings->mainFont.lfFaceName, face.c_str()) << "only OK makes it the setting";
        pressOk(dialog);
    }));

    const std::unique_ptr<Settings> saved = savedSettings();
    EXPECT_EQ(saved->mainFont.lfFaceName, face);
    EXPECT_EQ(saved->JA, kRed);
    // 20 points at 96 pixels per inch, stored for the running window size only.
    EXPECT_EQ(saved->JG, -27);
    // The -27 comes from 20 * 96 / 72 = 26.67, rounded and made negative, which in a LOGFONT means
    // character height. The heights for the other two window sizes keep their values.
    EXPECT_EQ(saved->JH, 32);
    EXPECT_EQ(saved->JI, 40);
    EXPECT_GT(buttonPixels(kRed), 20) << "the buttons are drawn anew in the text colour";
    const Snapshot shown(mainWindow->mainWnd);
    const int h = mainWindow->screen.clientHeight;
    // The bottom right corner of the client area, where the time is drawn: timeRight wide and
    // bottomBand high.
    const RECT time = {mainWindow->screen.clientWidth - layout.timeRight, h - layout.bottomBand, mainWindow->screen.clientWidth, h};
    EXPECT_GT(shown.count(time, kRed), 40) << "the time is drawn in the text colour";
}

TEST_F(Choosers, TheFontDialogsStartFromTheFontInUseAndOfferTheSizesOfTheWindowSize) {
    const struct {
        int host;
        int largest;
    } sizes[] = {{IDD_SETTINGS_SMALL, 26}, {IDD_SETTINGS_MEDIUM, 40}, {IDD_SETTINGS_LARGE, 48}};
    const int startedWith = layout.settingsDialogId;
    // Two different colours, so a request that took the other font's colour would fail.
    settings->JA = RGB(1, 2, 3);
    settings->KA = RGB(4, 5, 6);
    std::strcpy(settings->statusFont.lfFaceName, "IPAGothic");
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from the given font, CF_EFFECTS gives it the
    // colour list, and without CF_LIMITSIZE the size bounds checked below would be ignored.
    constexpr DWORD kOptions = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_NOVECTORFONTS |
                               CF_TTONLY | CF_LIMITSIZE | CF_FORCEFONTEXIST | CF_SELECTSCRIPT;
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.host);
        layout.settingsDialogId = size.host;
        const FontDialogStandIn cancelled;
        ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
            struct Case {
                int page, button;
                // A pointer, because the request has to point at the edit copy itself and not at a
                // font that looks like it.
                const LOGFONTA* working;
                const LOGFONTA& inUse;
                COLORREF colour;
            };
            const Case cases[] = {
                {WindowPage, IDC_MAIN_FONT, &settings->editMainFont, settings->mainFont, settings->JA},
                {MinimisedPage, IDC_STATUS_FONT, &settings->editStatusFont, settings->statusFont, settings->KA},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.page);
                std::strcpy(settings->editMainFont.lfFaceName, "stale");
                std::strcpy(settings->editStatusFont.lfFaceName, "stale");
                HWND page = showTab(dialog, c.page);
                const int before = FontDialogStandIn::calls;
                click(page, c.button);
                ASSERT_EQ(FontDialogStandIn::calls, before + 1);
                const CHOOSEFONTA& asked = FontDialogStandIn::request;
                EXPECT_EQ(asked.hwndOwner, page);
                EXPECT_EQ(asked.lpLogFont, c.working);
                EXPECT_EQ(asked.rgbColors, c.colour);
                EXPECT_EQ(asked.Flags, kOptions);
                EXPECT_EQ(asked.nSizeMin, 0);
                EXPECT_EQ(asked.nSizeMax, size.largest);
                EXPECT_STREQ(FontDialogStandIn::fontGiven.lfFaceName, c.inUse.lfFaceName);
                EXPECT_EQ(FontDialogStandIn::fontGiven.lfHeight, c.inUse.lfHeight);
                EXPECT_EQ(FontDialogStandIn::fontGiven.lfCharSet, SHIFTJIS_CHARSET);
            }
            EXPECT_EQ(settings->mainFontChanged, 0) << "a cancelled font dialog changes nothing";
            EXPECT_EQ(settings->statusFontChanged, 0);
            pressCancel(dialog);
        }));
    }
    // layout is shared by the whole program, so the dialog id goes back to what it was at the
    // start.
    layout.settingsDialogId = startedWith;
}

// Outlined text is drawn through a path, which holds no glyphs of a raster font.
TEST_F(Choosers, TheSystemsFontDialogOffersOnlyFontsWithOutlines) {
    // Installed before the dialog lists the fonts; otherwise its absence from the list would say
    // nothing.
    ASSERT_TRUE(addRasterFont());
    ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
        const struct {
            int page, button;
        } choosers[] = {{WindowPage, IDC_MAIN_FONT}, {MinimisedPage, IDC_STATUS_FONT}};
        for (const auto& chooser : choosers) {
            HWND page = showTab(dialog, chooser.page);
            const bool answered = answerDialogOpenedBy([&] { click(page, chooser.button); }, [](HWND box) {
                EXPECT_GT(SendDlgItemMessageA(box, kFaceList, CB_GETCOUNT, 0, 0), 0);
                EXPECT_EQ(SendDlgItemMessageA(box, kFaceList, CB_FINDSTRINGEXACT, -1,
                                              reinterpret_cast<LPARAM>(kRasterFace)),
                          CB_ERR);
                click(box, IDCANCEL);
            });
            EXPECT_TRUE(answered) << chooser.button;
        }
        pressCancel(dialog);
    }));
}

TEST_F(Choosers, AFontChosenInACancelledDialogIsAppliedByTheNextOk) {
    // Removed so that the file's absence after Cancel shows that nothing was written.
    DeleteFileA(settings->filePath());
    {
        const FontDialogStandIn chosen("IPAGothic", -30, kRed);
        ASSERT_TRUE(withSettingsDialog([](HWND dialog) {
            click(showTab(dialog, WindowPage), IDC_MAIN_FONT);
            pressCancel(dialog);
        }));
    }
    EXPECT_STRNE(settings->mainFont.lfFaceName, "IPAGothic");
    EXPECT_EQ(settings->JA, RGB(0, 0, 0));
    EXPECT_EQ(GetFileAttributesA(settings->filePath()), INVALID_FILE_ATTRIBUTES);

    // No page is touched: the edit font and the changed flag left by the cancelled dialog are what
    // this OK applies.
    ASSERT_TRUE(withSettingsDialog([](HWND dialog) { pressOk(dialog); }));
    EXPECT_STREQ(settings->mainFont.lfFaceName, "IPAGothic");
    EXPECT_EQ(settings->JA, kRed);
    EXPECT_EQ(settings->JG, -30);
    EXPECT_EQ(settings->mainFontChanged, 0) << "the OK consumed it";
    EXPECT_GT(buttonPixels(kRed), 20);
}

// Stands in for the system's open-file dialog: records the request, moves the current
// folder as the real one may, and answers with chosenFile (or as cancelled).
OPENFILENAMEA fileRequest;
const char* chosenFile = nullptr;

BOOL WINAPI answerFileDialog(OPENFILENAMEA* request) {
    // Copies the structure but not the strings it points to, so the test can read the filter and
    // title later only if the caller keeps them beyond the call.
    fileRequest = *request;
    SetCurrentDirectoryA("C:\\");
    if (!chosenFile) return FALSE;
    std::strcpy(request->lpstrFile, chosenFile);
    return TRUE;
}

TEST_F(Choosers, TheWallpaperChooserAsksForABitmapAndPutsTheChoiceInTheBox) {
    openFileDialog = answerFileDialog;
    const std::string listFolder = listPanel->currentDir;
    ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
        HWND page = showTab(dialog, WallpaperPage);
        SetDlgItemTextA(page, IDC_WALLPAPER_PATH, "typed.bmp");
        chosenFile = nullptr;
        click(page, IDC_BROWSE_WALLPAPER);
        char shown[MAX_PATH] = {};
        GetDlgItemTextA(page, IDC_WALLPAPER_PATH, shown, sizeof shown);
        EXPECT_STREQ(shown, "typed.bmp") << "a cancelled choice leaves the box";

        EXPECT_EQ(fileRequest.hwndOwner, page);
        // sizeof counts the inner zeros and the literal's own terminator, so the comparison by
        // length covers the double zero that ends the list; a plain string compare would stop
        // after the first part.
        constexpr char filter[] = "ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.bmp)\0*.bmp\0";
        EXPECT_EQ(std::string(fileRequest.lpstrFilter, sizeof filter), std::string(filter, sizeof filter));
        EXPECT_STREQ(fileRequest.lpstrTitle, "壁紙ファイル(bmp)を選択してください～");
        EXPECT_EQ(fileRequest.nMaxFile, 260u);
        EXPECT_EQ(fileRequest.lpstrFileTitle, nullptr);
        EXPECT_EQ(fileRequest.lpstrInitialDir, nullptr);
        EXPECT_EQ(fileRequest.Flags, DWORD(OFN_READONLY | OFN_NOCHANGEDIR | OFN_LONGNAMES));

        // In Shift-JIS the second byte of 表 is 0x5C, the backslash, so code walking the path byte
        // by byte would see one separator too many.
        chosenFile = "Z:\\壁紙\\表示.bmp";
        click(page, IDC_BROWSE_WALLPAPER);
        GetDlgItemTextA(page, IDC_WALLPAPER_PATH, shown, sizeof shown);
        EXPECT_STREQ(shown, chosenFile);
        char current[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof current, current);
        EXPECT_EQ(current, listFolder) << "the explorer list's folder is the current folder again";
        pressCancel(dialog);
    }));
    openFileDialog = GetOpenFileNameA;
    EXPECT_STREQ(settings->WP, "") << "only OK takes the box's path";
}

}  // namespace
