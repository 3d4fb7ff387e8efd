// What the explorer list shows for a folder, a drive root and the drive list.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <commctrl.h>

#include <algorithm>
#include <set>

#include "app/main_window.h"
#include "tests/ui/ui_app.h"

namespace {

// A set, because the order inside a group is the file system's and may differ between disks. The
// range stops at the end of rows, and equal texts merge, so the number of rows has to be checked
// separately.
std::set<std::string> textsOf(const std::vector<Row>& rows, size_t first, size_t count) {
    std::set<std::string> texts;
    for (size_t i = first; i < first + count && i < rows.size(); ++i) texts.insert(rows[i].text);
    return texts;
}

TEST(ExplorerListing, FolderRowsComeByGroupWithTheirTypesImagesAndEntries) {
    TempFolder temp;
    const std::string dir = makeFolder(temp.path(), "music");
    makeFolder(dir, "zeta");
    makeFolder(dir, "alpha");
    // Upper and lower case extensions are mixed, and the names are made out of group order, so the
    // grouping cannot come from the order of creation.
    for (const char* name : {"a.mp3", "LIST.M3U", "list.m3u8", "Tune.WAV", "b.xm", "disc.cda", "readme.txt",
                             "noextension", "00.m3u"}) {
        makeFile(dir + "\\" + name);
    }
    UiApp app(dir);
    ASSERT_EQ(app.result(), 0);

    const std::vector<Row> rows = explorerRows();
    // One parent row, two folders, three playlists and three audio files. disc.cda, readme.txt and
    // noextension get no row.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0].text, "\\music");
    EXPECT_EQ(rows[0].type, ListEntry::ParentFolder);
    EXPECT_EQ(rows[0].image, ImageParentFolder);
    EXPECT_EQ(rows[0].dir, listPanel->currentDir);
    // The text has a leading backslash but the name does not. The name is that of the folder being
    // shown, not of its parent.
    EXPECT_EQ(rows[0].name, "music");

    // Within a group the file system's order; the groups always in this order.
    EXPECT_EQ(textsOf(rows, 1, 2), (std::set<std::string>{"alpha", "zeta"}));
    EXPECT_EQ(textsOf(rows, 3, 3), (std::set<std::string>{"LIST.M3U", "list.m3u8", "00.m3u"}));
    EXPECT_EQ(textsOf(rows, 6, 3), (std::set<std::string>{"a.mp3", "Tune.WAV", "b.xm"}));
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].text);
        const Row& row = rows[i];
        EXPECT_EQ(row.dir, listPanel->currentDir);
        EXPECT_EQ(row.name, row.text);
        // The bounds follow from the counts above: rows 1 and 2 are folders, 3 to 5 playlists and
        // 6 to 8 audio files.
        if (i < 3) {
            EXPECT_EQ(row.type, ListEntry::Folder);
            EXPECT_EQ(row.image, ImageFolder);
        } else if (i < 6) {
            EXPECT_EQ(row.type, ListEntry::PlaylistFile);
            EXPECT_EQ(row.image, ImagePlaylistFile);
        } else {
            EXPECT_EQ(row.type, ListEntry::AudioFile);
            EXPECT_EQ(row.image, ImagePlayable);
            // Each of the three extensions has its own format value, and upper case makes no
            // difference: Tune.WAV still gives 0x40000.
            const int expected = row.name == "a.mp3" ? 0x10005 : row.name == "Tune.WAV" ? 0x40000 : 0x20003;
            EXPECT_EQ(row.format, expected);
        }
    }
}

TEST(ExplorerListing, TheImageListOutlivesTheViewsThatShowIt) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    const int images = ImageList_GetImageCount(listPanel->imageList);
    ASSERT_EQ(images, 8);
    // The list owner destroys it, once: a view that did too would leave the other view
    // and the owner a dead handle.
    DestroyWindow(listPanel->playlistView);
    // Cleared so that nothing later uses the handle of the destroyed window.
    listPanel->playlistView = nullptr;
    EXPECT_EQ(ImageList_GetImageCount(listPanel->imageList), images);
}

TEST(ExplorerListing, AFolderWithNothingToShowHasOnlyItsParentRow) {
    TempFolder temp;
    const std::string dir = makeFolder(temp.path(), "quiet");
    makeFile(dir + "\\notes.txt");
    UiApp app(dir);
    ASSERT_EQ(app.result(), 0);
    const std::vector<Row> rows = explorerRows();
    // The parent row must stay even when the folder has nothing to list, since it is the way out.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "\\quiet");
    EXPECT_EQ(rows[0].type, ListEntry::ParentFolder);
}

TEST(ExplorerListing, ADriveRootLeadsBackToTheDriveList) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    ASSERT_EQ(listPanel->enterFolder("C:\\"), 0);
    // enterFolder is checked only for its result of 0; the rows are then replaced by clearing the
    // list and reading the folder.
    listPanel->clearExplorer();
    listPanel->listFolder();

    const std::vector<Row> rows = explorerRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].text, "C:\\ [ドライブ一覧へ]");
    EXPECT_EQ(rows[0].type, ListEntry::DriveListFromFixed);
    EXPECT_EQ(rows[0].image, ImageFixedDrive);
    EXPECT_EQ(rows[0].dir, "C:\\");
    // A root has no folder name of its own, so the row is described by its dir alone.
    EXPECT_EQ(rows[0].name, "");
    // Joined without a doubled backslash.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].dir, "C:\\");
}

TEST(ExplorerListing, TheDriveListHasTheDesktopThenTheDrivesInLetterOrder) {
    TempFolder temp;
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    listPanel->clearExplorer();
    listPanel->listDrives();
    const std::vector<Row> rows = explorerRows();

    char desktop[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop)));
    // The desktop and at least one drive; this also guards the use of rows[0] below.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "デスクトップ");
    EXPECT_EQ(rows[0].type, ListEntry::Desktop);
    EXPECT_EQ(rows[0].image, ImageDesktop);
    // Compared with the path the system gives, as the desktop's place differs from user to user.
    EXPECT_EQ(rows[0].dir, desktop);

    std::vector<std::string> roots;
    for (size_t i = 1; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.text);
        roots.push_back(row.text);
        EXPECT_EQ(row.dir, row.text);
        EXPECT_EQ(row.name, "");
        // The expected type and image come from the system's answer for that very root, so the
        // test fits any set of drives. Network drives count as fixed ones.
        switch (GetDriveTypeA(row.dir.c_str())) {
        case DRIVE_FIXED:
        case DRIVE_REMOTE:
            EXPECT_EQ(row.type, ListEntry::DriveFixed);
            EXPECT_EQ(row.image, ImageFixedDrive);
            break;
        case DRIVE_REMOVABLE:
            EXPECT_EQ(row.type, ListEntry::DriveRemovable);
            EXPECT_EQ(row.image, ImageRemovableDrive);
            break;
        case DRIVE_CDROM:
            EXPECT_EQ(row.type, ListEntry::DriveCd);
            EXPECT_EQ(row.image, ImageCdDrive);
            break;
        // Other types, such as RAM disks, must not be in the list at all, so reaching this is a
        // failure.
        default:
            ADD_FAILURE() << "a drive of a type that is not listed";
        }
    }
    EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
    EXPECT_NE(std::find(roots.begin(), roots.end(), "C:\\"), roots.end());
    // Together with the line above, this needs a machine that has both a C: and a Z: drive.
    EXPECT_NE(std::find(roots.begin(), roots.end(), "Z:\\"), roots.end());
    // One bit for each letter, A in bit 0. The loop checks the list from the other side, so a
    // drive that was left out is found too.
    const DWORD mask = GetLogicalDrives();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        const UINT type = GetDriveTypeA(root.c_str());
        const bool listed = type == DRIVE_FIXED || type == DRIVE_REMOTE || type == DRIVE_REMOVABLE || type == DRIVE_CDROM;
        // Evaluated as ((mask >> n) & 1 && listed) ? 1 : 0. For C, n is 2: the root must appear
        // once if bit 2 is set and its type is listed, otherwise not at all. Counting also catches
        // a drive listed twice.
        EXPECT_EQ(std::count(roots.begin(), roots.end(), root), (mask >> (letter - 'A')) & 1 && listed ? 1 : 0) << root;
    }
    EXPECT_EQ(std::string(listPanel->currentDir), temp.path()) << "the drive list keeps the folder";
}

}  // namespace
