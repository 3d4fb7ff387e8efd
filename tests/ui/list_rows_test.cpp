// The rows of both lists: the playing row red, the others in the text colour, outlined
// with the outline setting unless the row is selected or its font has no outlines.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "app/main_window.h"
#include "lists/list_panel.h"
#include "settings/settings.h"
#include "tests/ui/raster_fonts.h"
#include "tests/ui/render_support.h"
#include "tests/ui/ui_app.h"

namespace {

// Checks the drawing of list rows by counting pixels. The tests run once for the explorer list and
// once for the playlist; SetUp makes b.wav the playing row and c.wav the other. A test then sets
// colour and outline, takes a Snapshot of the view and asks addedInRow what the row drew beyond
// the wallpaper: 0 stands for a colour not drawn, more than 20 pixels for one that is.
constexpr COLORREF kText = RGB(1, 254, 3);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kLightGrey = RGB(0xF0, 0xF0, 0xF0);

// The entry gets only a type and a name, with no sound file behind it; its pointer goes to
// playlistEntries and is not deleted here.
void addPlaylistRow(const char* name) {
    ListEntry* entry = new ListEntry();
    entry->type = ListEntry::AudioFile;
    entry->setName(name);
    listPanel->playlistEntries.append(entry);
}

// The pixels of a colour a row of the view shows beyond those of the wallpaper behind it.
int addedInRow(HWND view, const Snapshot& shown, int row, COLORREF colour) {
    RECT r = {};
    ListView_GetItemRect(view, row, &r, LVIR_BOUNDS);
    // The row's rectangle is in the view's coordinates but wallpaperDc is read in the main
    // window's, so the view's corner is added to each pixel.
    POINT origin = {0, 0};
    MapWindowPoints(view, mainWindow->mainWnd, &origin, 1);
    int wallpaper = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            wallpaper += GetPixel(mainWindow->screen.wallpaperDc, origin.x + x, origin.y + y) == colour;
        }
    }
    // With 35 red pixels in the snapshot and 5 in the wallpaper there, the row added 30.
    return shown.count(r, colour) - wallpaper;
}

class ListRows : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_EQ(app.result(), 0);
        SetWindowPos(mainWindow->mainWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (GetParam() == ListPanel::ExplorerList) {
            view = listPanel->explorerView;
            doubleClickRow(view, rowNamed("b.wav"));
            ASSERT_EQ(listPanel->playingList, ListPanel::ExplorerList);
        } else {
            view = listPanel->playlistView;
            for (const char* name : {"a.wav", "b.wav", "c.wav"}) addPlaylistRow(name);
            // No song is started here: the playing state is written straight into the panel, index
            // 1 being b.wav among rows 0 to 2.
            listPanel->playingList = ListPanel::PlayList;
            listPanel->playingIndex = 1;
            std::strcpy(listPanel->playingName, "b.wav");
        }
        playingRow = GetParam() == ListPanel::ExplorerList ? rowNamed("b.wav") : 1;
        otherRow = GetParam() == ListPanel::ExplorerList ? rowNamed("c.wav") : 2;
        // Index -1 means every row. A row left selected by the double click would get no outline
        // and fail the outline counts.
        ListView_SetItemState(view, -1, 0, LVIS_SELECTED);
    }

    struct Folder {
        Folder() {
            for (const char* name : {"a.wav", "b.wav", "c.wav"}) makeWave(temp.file(name), 30);
        }
        TempFolder temp;
    } folder;
    // Declared after folder, so the waves exist before the player starts and the player ends
    // before the folder goes.
    UiApp app{folder.temp.path()};
    HWND view = nullptr;
    int playingRow = -1, otherRow = -1;
};

TEST_P(ListRows, ThePlayingRowIsRedAndTheOthersInTheTextColourOutlinedOrPlain) {
    for (int outline : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "outline " << outline);
        applyTextSettings(kText, outline);
        const Snapshot shown(view);
        EXPECT_GT(addedInRow(view, shown, playingRow, kRed), 20);
        EXPECT_EQ(addedInRow(view, shown, playingRow, kText), 0);
        EXPECT_GT(addedInRow(view, shown, otherRow, kText), 20);
        EXPECT_EQ(addedInRow(view, shown, otherRow, kRed), 0);
        for (int row : {playingRow, otherRow}) {
            if (outline) {
                EXPECT_GT(addedInRow(view, shown, row, kLightGrey), 20) << "row " << row;
            } else {
                EXPECT_EQ(addedInRow(view, shown, row, kLightGrey), 0) << "row " << row;
            }
        }
    }
}

TEST_P(ListRows, ASelectedRowIsNeverOutlined) {
    applyTextSettings(kText, 1);
    for (int row : {playingRow, otherRow}) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        // Clears the row selected in the previous round, so that just one row is selected.
        ListView_SetItemState(view, -1, 0, LVIS_SELECTED);
        ListView_SetItemState(view, row, LVIS_SELECTED, LVIS_SELECTED);
        repaintAll();
        const Snapshot shown(view);
        EXPECT_EQ(addedInRow(view, shown, row, kLightGrey), 0);
        // The row not selected keeps its outline.
        EXPECT_GT(addedInRow(view, shown, row == playingRow ? otherRow : playingRow, kLightGrey), 20);
    }
}

TEST_P(ListRows, WithARasterFontTheOutlinedRowsAreDrawnPlainNotLost) {
    ASSERT_TRUE(addRasterFont());
    std::strcpy(settings->mainFont.lfFaceName, kRasterFace);
    settings->mainFont.lfCharSet = SHIFTJIS_CHARSET;
    // The font is released and applied again so that the lists take up the face set above.
    listPanel->releaseListFont();
    listPanel->applyListFont();
    applyTextSettings(kText, 1);
    const Snapshot shown(view);
    // Text lost for want of glyph outlines would add no pixels and fail here.
    EXPECT_GT(addedInRow(view, shown, playingRow, kRed), 20);
    EXPECT_GT(addedInRow(view, shown, otherRow, kText), 20);
    for (int row : {playingRow, otherRow}) EXPECT_EQ(addedInRow(view, shown, row, kLightGrey), 0) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(EachList, ListRows, ::testing::Values(ListPanel::ExplorerList, ListPanel::PlayList));

}  // namespace
