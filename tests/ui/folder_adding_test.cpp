// Folders added whole: dropped, on the command line or handed over, a folder gives the
// playable files under it in the order the explorer list shows them, a slice at a time
// while the window goes on answering, with its progress in the top band; Esc stops it
// and keeps the rows added so far.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "player/player.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

using Names = std::vector<std::string>;

// The playable files under folder as the explorer list shows each folder: its
// sub-folders' files first, then its own.
Names explorerOrder(const std::string& folder) {
    listPanel->enterFolder(folder.c_str());
    listPanel->clearExplorer();
    listPanel->listFolder();
    Names subs, files;
    for (const Row& row : explorerRows()) {
        if (row.type == 32) subs.push_back(folder + "\\" + row.name);
        if (row.type == 64) files.push_back(row.name);
    }
    Names out;
    for (const std::string& sub : subs) {
        for (const std::string& name : explorerOrder(sub)) out.push_back(name);
    }
    for (const std::string& name : files) out.push_back(name);
    return out;
}

bool doneAdding() { return !listPanel->addingFiles(); }

// One message at a time, as the main loop takes them, until done() or ten seconds;
// the result of done().
template <class Done>
bool stepUntil(Done done) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000;) {
        MSG m;
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        } else {
            Sleep(1);
        }
        if (done()) return true;
    }
    return false;
}

TEST(FolderAdding, ADroppedFolderGivesItsFilesAsTheExplorerShowsThemAndTheFilesAfterItFollow) {
    TempFolder temp;
    const std::string album = makeFolder(temp.path(), "album");
    makeFolder(album, "cd1");
    makeFolder(album, "表示");
    makeFolder(album + "\\cd1", "bonus");
    for (const char* name : {"cd1\\x1.wav", "cd1\\x2.wav", "cd1\\bonus\\z.wav", "表示\\y.wav", "a.wav", "b.wav"}) {
        makeWave(album + "\\" + name, 2);
    }
    makeFile(album + "\\notes.txt", "not a song");
    makeFile(album + "\\list.m3u", "#EXTM3U\r\n");
    makeWave(temp.file("after.wav"), 2);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    Names expected = explorerOrder(album);
    ASSERT_EQ(expected.size(), 6u);
    expected.push_back("after.wav");

    dropFiles({album, temp.file("after.wav")});
    ASSERT_TRUE(pumpUntil(doneAdding));
    EXPECT_EQ(playlistNames(), expected) << "the file dropped after the folder comes after its files";
    EXPECT_EQ(listPanel->playlistCount(), 7);
    EXPECT_EQ(mainWindow->screen.hintActive, 0) << "the progress is gone from the top band";
}

TEST(FolderAdding, TheWindowAnswersWhileAddingShowsHowFarItGotAndEscKeepsWhatWasAdded) {
    TempFolder temp;
    const std::string many = makeFolder(temp.path(), "many");
    for (int i = 0; i < 600; ++i) makeWave(many + "\\" + std::to_string(1000 + i) + ".wav", 0.01);
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles({many});
    ASSERT_TRUE(listPanel->addingFiles()) << "the drop returns before the files are in";

    // A posted message is taken between two slices, not after the last.
    bool answered = false;
    PostMessageA(mainWindow->mainWnd, WM_APP + 77, 0, 0);
    ASSERT_TRUE(stepUntil([&] {
        MSG m;
        answered = answered || PeekMessageA(&m, mainWindow->mainWnd, WM_APP + 77, WM_APP + 77, PM_NOREMOVE) == 0;
        return answered && ListView_GetItemCount(listPanel->playlistView) > 0;
    }));
    EXPECT_TRUE(listPanel->addingFiles());
    EXPECT_EQ(mainWindow->screen.hintActive, 1);
    EXPECT_NE(std::string(mainWindow->screen.hintText).find("600"), std::string::npos) << mainWindow->screen.hintText;

    SendMessageA(mainWindow->mainWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(listPanel->addingFiles());
    const int kept = ListView_GetItemCount(listPanel->playlistView);
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 600);
    const DWORD start = GetTickCount();
    stepUntil([start] { return GetTickCount() - start > 500; });  // a while: nothing more comes
    EXPECT_EQ(ListView_GetItemCount(listPanel->playlistView), kept);
    EXPECT_EQ(mainWindow->screen.hintActive, 0);
    const Names names = playlistNames();
    for (int i = 0; i < kept; ++i) EXPECT_EQ(names[i], std::to_string(1000 + i) + ".wav");
}

TEST(FolderAdding, AFolderOnTheCommandLineOrHandedOverAddsItsFilesAndTheFirstPlays) {
    TempFolder songs;
    const std::string folder = makeFolder(songs.path(), "folder");
    for (const char* name : {"a.wav", "b.wav"}) makeWave(folder + "\\" + name, 30);
    makeWave(songs.file("c.wav"), 30);
    {
        UiStart start;
        start.arguments = {folder, songs.file("c.wav")};
        UiApp app(songs.path(), nullptr, start);
        ASSERT_EQ(app.result(), 0);
        EXPECT_EQ(playlistNames(), (Names{"a.wav", "b.wav", "c.wav"})) << "in before the window takes messages";
        EXPECT_EQ(listPanel->playingIndex, 0);
    }
    UiApp app(songs.path());
    ASSERT_EQ(app.result(), 0);
    dropFiles({songs.file("c.wav")});
    std::string path = folder;
    char* paths[] = {path.data()};
    listPanel->openFiles(mainWindow->mainWnd, 1, paths);
    ASSERT_TRUE(pumpUntil(doneAdding));
    EXPECT_EQ(playlistNames(), (Names{"c.wav", "a.wav", "b.wav"}));
    EXPECT_EQ(listPanel->playingList, 2);
    EXPECT_EQ(listPanel->playingIndex, 1) << "the folder's first file plays once it is in";
    EXPECT_EQ(player->nowPlaying.state, 1);
}

}  // namespace
