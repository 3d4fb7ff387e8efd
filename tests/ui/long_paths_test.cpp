// Songs whose paths reach the 260-byte texts' limit in the explorer list and the
// playlist: a path of 259 bytes is listed, played, added and written to a playlist file
// and read back; a longer one is listed by its name, and playing, adding or writing it
// neither crashes nor disturbs the rest.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "lists/list_panel.h"
#include "player/player.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

// A folder under root whose path is length bytes, made of folders of at most 200 bytes.
std::string folderOfLength(const std::string& root, size_t length) {
    std::string folder = root;
    while (folder.size() < length) {
        size_t step = std::min<size_t>(length - folder.size(), 201);
        if (length - folder.size() - step == 1) --step;  // no folder is one byte with its backslash
        folder = makeFolder(folder, std::string(step - 1, 'd'));
    }
    return folder;
}

std::wstring wide(const std::string& text) {
    std::wstring out(text.size(), L'\0');
    out.resize(size_t(MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), out.data(), int(out.size()))));
    return out;
}

// A wave file where the ANSI calls cannot reach: made and removed through the wide
// calls and their long form (the temporary folder's own removal cannot reach it either).
class LongWave {
public:
    LongWave(const std::string& folder, const std::string& name) : path_(L"\\\\?\\" + wide(folder + "\\" + name)) {
        const std::string shortPath = folder + "\\tmp.wav";
        makeWave(shortPath, 1);
        made_ = MoveFileW((L"\\\\?\\" + wide(shortPath)).c_str(), path_.c_str());
    }
    ~LongWave() { DeleteFileW(path_.c_str()); }
    bool made() const { return made_; }

private:
    std::wstring path_;
    bool made_;
};

TEST(LongPaths, ASongAtTheLimitPlaysAndOneBeyondItIsListedButNeverBreaksAnything) {
    TempFolder temp;
    const std::string folder = folderOfLength(temp.path(), 240);
    const std::string atLimit = folder + "\\" + std::string(259 - folder.size() - 5, 'a') + ".wav";
    const std::string beyond = folder + "\\" + std::string(280 - folder.size() - 5, 'b') + ".wav";
    ASSERT_EQ(atLimit.size(), 259u);
    makeWave(atLimit, 2);
    LongWave beyondFile(folder, beyond.substr(folder.size() + 1));
    ASSERT_TRUE(beyondFile.made());
    UiApp app(folder);
    ASSERT_EQ(app.result(), 0);
    const std::string atLimitName = atLimit.substr(folder.size() + 1), beyondName = beyond.substr(folder.size() + 1);
    const int fits = rowNamed(atLimitName), tooLong = rowNamed(beyondName);
    ASSERT_GE(fits, 0);
    ASSERT_GE(tooLong, 0) << "a name that fits its field is listed, whatever the path's length";

    doubleClickRow(listPanel->explorerView, tooLong);
    EXPECT_NE(player->nowPlaying.state, 1);
    doubleClickRow(listPanel->explorerView, fits);
    EXPECT_EQ(player->nowPlaying.state, 1);
    EXPECT_STREQ(listPanel->playingName, atLimitName.c_str());
    doubleClickRow(listPanel->explorerView, tooLong);
    player->stop();

    listPanel->addExplorerEntry(mainWindow->mainWnd, fits);
    listPanel->addExplorerEntry(mainWindow->mainWnd, tooLong);
    std::vector<std::string> names = playlistNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], atLimitName);
    EXPECT_EQ(names[1], beyondName);
    EXPECT_EQ(playlistRows()[0].seconds, 2u);

    // Written whole; read back, the path that no longer fits is left out.
    const std::string list = temp.file("list.m3u");
    listPanel->writePlaylistFile(list.c_str());
    EXPECT_NE(temp.read("list.m3u").find(beyond), std::string::npos);
    listPanel->readPlaylistFile(list.c_str(), "list.m3u");
    EXPECT_EQ(playlistNames(), std::vector<std::string>{atLimitName});
}

TEST(LongPaths, TheHintOfTheLongestNameIsCutToItsText) {
    // The longest name a file system of 255-byte names holds in one byte a letter: with
    // "File：" before it, one byte more than the hint's text holds.
    TempFolder temp;
    const std::string name = std::string(250, 'a') + ".wav";
    LongWave file(temp.path(), name);
    ASSERT_TRUE(file.made());
    UiApp app(temp.path());
    ASSERT_EQ(app.result(), 0);
    const int row = rowNamed(name);
    ASSERT_GE(row, 0);
    listPanel->addExplorerEntry(mainWindow->mainWnd, row);
    ASSERT_EQ(playlistNames(), std::vector<std::string>{name});
    selectRow(listPanel->playlistView, 0);
    sendNotify(2, NM_CLICK, 0);
    EXPECT_EQ(std::string(mainWindow->screen.hintText), ("File：" + name).substr(0, 259));
}

}  // namespace
