// Files and folders whose names hold letters code page 932 lacks: listed by the
// system's closest text, opened by their short names from the explorer list, the
// playlist, the saved list, drops and the open dialog; a name without a short one is
// listed and says why it does not open.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/file_dialogs.h"
#include "platform/system_names.h"
#include "player/player.h"
#include "res/resource_ids.h"
#include "settings/settings.h"
#include "tests/support/test_paths.h"
#include "tests/ui/playlist_ui.h"
#include "tests/ui/ui_app.h"

namespace {

const wchar_t kCafe[] = L"Caf\u00e9.wav";
const wchar_t kKorean[] = L"\ud55c\uad6d\uc5b4.mp3";
const wchar_t kNote[] = L"\U0001F3B5.ogg";
const wchar_t kZoe[] = L"Zo\u00eb Br\u00fccke";
const wchar_t kNoel[] = L"No\u00ebl.m3u";
// Follows the item's shown name in the hint, its leading space included, when that item cannot be
// opened.
const char kUnopenable[] = " (名前に使えない文字があります)";

// Only for text the code page can hold. Names with other letters must start out as wide literals,
// because they are already lost once they are in a std::string.
std::wstring wideOf(const std::string& text) {
    wchar_t wide[MAX_PATH * 2] = {};
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide, MAX_PATH * 2);
    return wide;
}

// The system's own short name of a file or folder, the last component of its short path.
std::string systemShortName(const std::wstring& path) {
    wchar_t shortPath[MAX_PATH] = {};
    // The item must already exist, since the short name is looked up on the disk; on failure the
    // zeroed buffer yields an empty string.
    GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    const wchar_t* name = std::wcsrchr(shortPath, L'\\');
    char text[MAX_PATH] = {};
    // Takes what follows the last backslash, or the whole text when there is none. Short names fit
    // the code page, so the conversion keeps them intact.
    WideCharToMultiByte(CP_ACP, 0, name ? name + 1 : shortPath, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// A wave, an MP3 and an Ogg file named in letters the code page lacks,
// a folder so named holding a wave, a plain wave, and a playlist so named.
struct Tree {
    Tree() {
        makeWave(temp.file("plain.wav"), 0.3);
        makeWave(temp.file("cafe.tmp"), 0.3);
        // makeWave takes a narrow path, which cannot spell this name, so the wave is made under a
        // plain name and then moved. The folder's wave and the playlist are made in the same way.
        MoveFileW(wide("cafe.tmp").c_str(), wide(kCafe).c_str());
        CopyFileW(wideOf(fixture("player_tone.mp3")).c_str(), wide(kKorean).c_str(), FALSE);
        CopyFileW(wideOf(fixture("player_tone.ogg")).c_str(), wide(kNote).c_str(), FALSE);
        CreateDirectoryW(wide(kZoe).c_str(), nullptr);
        makeWave(temp.file("inside.tmp"), 0.3);
        MoveFileW(wide("inside.tmp").c_str(), (wide(kZoe) + L"\\inside.wav").c_str());
        // path(kCafe) asks the disk for a short name, so the wave must have been moved to its
        // final name before this line. The list holds one whole path and one name relative to the
        // list's folder.
        makeFile(temp.file("noel.tmp"), "#EXTM3U\r\n#EXTINF:0,Cafe.wav\r\n" + path(kCafe) +
                                             "\r\n#EXTINF:0,plain.wav\r\nplain.wav\r\n");
        MoveFileW(wide("noel.tmp").c_str(), wide(kNoel).c_str());
    }
    // Narrow names come here and wide literals go to the overload below. A name the code page
    // lacks has to be written with L, or it would pass through the narrow path.
    std::wstring wide(const std::string& name) const { return wideOf(temp.file(name.c_str())); }
    std::wstring wide(const wchar_t* name) const { return wideOf(temp.path()) + L"\\" + name; }
    // The path the program opens the item by: its folder, then its short name.
    std::string path(const wchar_t* name) const { return temp.path() + "\\" + systemShortName(wide(name)); }
    // The tests create the Tree before the UiApp, so the program is destroyed while this folder
    // object still exists.
    TempFolder temp;
};

// The explorer row that shows text, or -1.
int rowShowing(const std::string& text) {
    const std::vector<Row> rows = explorerRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first match wins. Two files can share one shown text, and the test that has such a
        // pair walks the rows itself instead of calling this.
        if (rows[i].text == text) return int(i);
    }
    return -1;
}

// The row must exist, as callers dereference the result directly.
const ListEntry* explorerEntry(int row) { return listPanel->entryAt(listPanel->explorerView, row); }

std::string playingStatus(const std::string& shown) { return "♪" + shown + " を再生中..."; }

// A row of -1, meaning not found, fails here and is never clicked. The assertion leaves only this
// helper, so the calling test carries on.
void activate(int row) {
    ASSERT_GE(row, 0);
    doubleClickRow(listPanel->explorerView, row);
}

std::vector<std::string> rowTexts() {
    std::vector<std::string> texts;
    for (const PlaylistRow& row : playlistRows()) texts.push_back(row.text);
    return texts;
}

TEST(CodePageNames, EachFileIsShownByItsClosestTextAndPlaysToItsEndByItsShortName) {
    Tree tree;
    UiApp app(tree.temp.path());
    ASSERT_EQ(app.result(), 0);
    settings->MP = 0;
    struct Case {
        const wchar_t* name;
        const char* shown;
        // Its tag, or the shown name less its extension.
        const char* title;
    };
    const Case cases[] = {
        {kCafe, "Cafe.wav", "Cafe"},
        {kKorean, "???.mp3", "Mp3 Title"},
        {kNote, "??.ogg", "Ogg Title"},
        {L"plain.wav", "plain.wav", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const int row = rowShowing(c.shown);
        ASSERT_GE(row, 0);
        const ListEntry* entry = explorerEntry(row);
        // Two rules meet here: a name the code page holds is kept as it is, and any other is
        // replaced by the short name. Turning one side into a std::wstring makes this compare the
        // text and not the pointers.
        EXPECT_EQ(std::string(entry->name()),
                  c.name == std::wstring(L"plain.wav") ? "plain.wav" : systemShortName(tree.wide(c.name)));
        EXPECT_EQ(entry->type, ListEntry::AudioFile);

        activate(row);
        EXPECT_EQ(player->nowPlaying.state, 1);
        EXPECT_EQ(std::string(mainWindow->screen.statusText), playingStatus(c.shown));
        // The MP3 and the Ogg file have a title tag, which can be read only if the file was
        // opened. The waves fall back to the shown name, so the title is Cafe and not the short
        // name.
        EXPECT_STREQ(player->nowPlaying.titleText, c.title) << "tags read through the short path";
        EXPECT_STRNE(player->nowPlaying.ratesText, "－－/－－") << "file information read through it";
        EXPECT_STREQ(listPanel->playingName, entry->name());
        EXPECT_TRUE(listPanel->isPlayingRow(ListPanel::ExplorerList, row));
        // playingList returns to 0 when the song ends. Waiting for that also lets the next case
        // start from a stopped player.
        EXPECT_TRUE(pumpUntil([] { return listPanel->playingList == 0; })) << "plays to its end";
    }
    EXPECT_GE(rowShowing("Zoe Brucke"), 0);
    EXPECT_EQ(explorerEntry(rowShowing("Noel.m3u"))->type, ListEntry::PlaylistFile);

    selectRow(listPanel->explorerView, rowShowing("Cafe.wav"));
    listPanel->showExplorerHint();
    EXPECT_STREQ(mainWindow->screen.hintText, "File：Cafe.wav");
}

TEST(CodePageNames, TheFolderIsEnteredLeftAndFoundAgainByItsPlayingSong) {
    Tree tree;
    UiApp app(tree.temp.path());
    ASSERT_EQ(app.result(), 0);
    const std::string zoe = tree.path(kZoe);
    const std::string shownZoe = tree.temp.path() + "\\Zoe Brucke";

    activate(rowShowing("Zoe Brucke"));
    // The folder is kept by its short name, which narrow calls can open, while the title and the
    // parent row show the readable text.
    EXPECT_EQ(std::string(listPanel->currentDir), zoe);
    EXPECT_EQ(windowTitle(), titleFor(shownZoe)) << "the closest letters, not question marks";
    EXPECT_EQ(explorerRows()[0].text, "\\Zoe Brucke");
    // The index is used again after leaving the folder and coming back; it still holds because the
    // folder's contents do not change in between.
    const int inside = rowNamed("inside.wav");
    activate(inside);
    EXPECT_EQ(player->nowPlaying.state, 1);
    EXPECT_EQ(std::string(listPanel->playingDir), zoe);

    // Row 0 inside a folder is the parent row, so activating it goes up one level.
    activate(0);
    EXPECT_EQ(std::string(listPanel->currentDir), tree.temp.path());
    EXPECT_EQ(windowTitle(), titleFor(tree.temp.path()));
    listPanel->goToPlayingFolder();
    EXPECT_EQ(std::string(listPanel->currentDir), zoe);
    EXPECT_EQ(windowTitle(), titleFor(shownZoe));
    EXPECT_TRUE(listPanel->isPlayingRow(ListPanel::ExplorerList, inside));

    // And a song so named, from inside the folder so named.
    activate(0);
    // The reverse of the case above: the song now lies in the parent folder, and the program is
    // inside the folder when asked to find it.
    const int cafe = rowShowing("Cafe.wav");
    activate(cafe);
    activate(rowShowing("Zoe Brucke"));
    listPanel->goToPlayingFolder();
    EXPECT_EQ(std::string(listPanel->currentDir), tree.temp.path());
    EXPECT_TRUE(listPanel->isPlayingRow(ListPanel::ExplorerList, cafe));
}

TEST(CodePageNames, PlaylistRowsComeBackFromTheSavedListAndPlay) {
    Tree tree;
    const std::vector<std::string> shown = {"Cafe.wav", "???.mp3", "??.ogg", "plain.wav"};
    const std::vector<std::string> texts = {"Cafe", "???", "??", "plain"};
    std::string saved;
    {
        // The inner scope ends the first program before the second starts, since both are reached
        // through the same globals, such as mainWindow and listPanel.
        UiApp app(tree.temp.path());
        ASSERT_EQ(app.result(), 0);
        for (const std::string& text : shown) {
            selectRow(listPanel->explorerView, rowShowing(text));
            sendCommand(IDC_ADD_TO_PLAYLIST);
        }
        ASSERT_EQ(rowTexts(), texts);
        listPanel->saveSavedList();
        // Read inside the scope, because the settings folder is a member of app and goes with it.
        saved = app.settingsFolder.read("temp.list");
    }
    // The name a user reads, and the path the row opens.
    std::string expected = "#EXTM3U\r\n";
    // Whole seconds as the list writes them: the waves of 0.3 give 0 and the two tone fixtures
    // give 2.
    const uint32_t seconds[] = {0, 2, 2, 0};
    const std::string paths[] = {tree.path(kCafe), tree.path(kKorean), tree.path(kNote), tree.temp.file("plain.wav")};
    for (size_t i = 0; i < shown.size(); ++i) {
        expected += "#EXTINF:" + std::to_string(seconds[i]) + "," + shown[i] + "\r\n" + paths[i] + "\r\n";
    }
    EXPECT_EQ(saved, expected);

    UiStart start;
    // The second program gets the very text the first one wrote, so this checks that the two
    // directions agree.
    start.savedList = saved;
    UiApp again(tree.temp.path(), nullptr, start);
    ASSERT_EQ(again.result(), 0);
    ASSERT_EQ(rowTexts(), texts) << "every row is read back";
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i]);
        doubleClickRow(listPanel->playlistView, int(i));
        EXPECT_EQ(player->nowPlaying.state, 1);
        EXPECT_EQ(std::string(mainWindow->screen.statusText), playingStatus(shown[i]));
    }
}

TEST(CodePageNames, DroppedFilesSoNamedBecomeRowsThatPlay) {
    Tree tree;
    UiApp app(tree.temp.path());
    ASSERT_EQ(app.result(), 0);
    const std::vector<std::wstring> dropped = {tree.wide(kCafe), tree.wide(kZoe) + L"\\inside.wav",
                                               tree.wide(kKorean)};
    // DROPFILES in wide text, as the shell sends it.
    size_t size = sizeof(DROPFILES) + sizeof(wchar_t);
    // Each path takes its length plus one terminator. The extra wchar_t in the starting size is
    // the empty string that closes the list.
    for (const std::wstring& path : dropped) size += (path.size() + 1) * sizeof(wchar_t);
    // The zeroed memory supplies all the terminators, since the loop below copies the characters
    // alone.
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
    // The offset from the start of the block to the first name, which is where files + 1 points.
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    auto* at = reinterpret_cast<wchar_t*>(files + 1);
    for (const std::wstring& path : dropped) {
        std::memcpy(at, path.c_str(), path.size() * sizeof(wchar_t));
        at += path.size() + 1;
    }
    GlobalUnlock(drop);
    // By the shell's convention the receiver of this message releases the handle, so the test does
    // not free it.
    SendMessageA(mainWindow->mainWnd, WM_DROPFILES, WPARAM(drop), 0);

    ASSERT_EQ(rowTexts(), (std::vector<std::string>{"Cafe", "inside", "???"}));
    const std::vector<PlaylistRow> rows = playlistRows();
    for (int i = 0; i < int(rows.size()); ++i) {
        SCOPED_TRACE(rows[i].text);
        // Goes through the narrow call on purpose: the folder and name stored in a row must
        // together form a path that such calls can open.
        EXPECT_NE(GetFileAttributesA((rows[i].dir + "\\" + rows[i].name).c_str()), INVALID_FILE_ATTRIBUTES);
        doubleClickRow(listPanel->playlistView, i);
        EXPECT_EQ(player->nowPlaying.state, 1);
    }
}

// Inside the dialog's own loop: types the path into the file-name box and confirms.
std::wstring typedPath;

// Runs from the dialog's own message loop, as the caller is blocked until the dialog closes. The
// timer calls it every 50 ms, and it does nothing until the dialog is found.
void CALLBACK answerOpenDialog(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = nullptr;
    // #32770 is the class of all standard dialogs, other programs' included, so the owner window
    // decides which one is ours.
    for (HWND w = FindWindowA("#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
        if (GetWindow(w, GW_OWNER) == mainWindow->mainWnd) dialog = w;
    }
    if (!dialog) return;
    // Stopped before answering, so that a later tick cannot type and confirm a second time.
    KillTimer(nullptr, id);
    SetDlgItemTextW(dialog, 0x47C, typedPath.c_str());
    // Posted and not sent, so this callback returns before the dialog handles the button and
    // closes.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
}

template <class Open>
void answeringWith(const std::wstring& path, Open open) {
    typedPath = path;
    // The timer must be running before open is called, because open does not return until the
    // dialog is answered. With no window, SetTimer chooses the id itself and returns it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, answerOpenDialog);
    open();
    // Covers the case where open returned without showing a dialog; otherwise the callback has
    // already stopped the timer.
    KillTimer(nullptr, timer);
}

TEST(CodePageNames, APlaylistFileSoNamedOpensFromTheListAndTheOpenDialogAsDoesAWallpaper) {
    Tree tree;
    UiApp app(tree.temp.path());
    ASSERT_EQ(app.result(), 0);
    const std::vector<std::string> listed = {"Cafe", "plain"};

    activate(rowShowing("Noel.m3u"));
    EXPECT_EQ(rowTexts(), listed);
    EXPECT_EQ(listPanel->playingList, ListPanel::PlayList) << "its first row plays";
    EXPECT_EQ(std::string(mainWindow->screen.statusText), playingStatus("Cafe.wav"));

    // Emptied first, so that the rows checked next can come only from the file chosen in the
    // dialog.
    listPanel->clearPlaylist(mainWindow->mainWnd);
    answeringWith(tree.wide(kNoel), [] { sendCommand(IDC_OPEN_PLAYLIST); });
    EXPECT_EQ(rowTexts(), listed);

    // The settings' wallpaper chooser asks the same dialog.
    CopyFileW(tree.wide("plain.wav").c_str(), tree.wide(L"Zo\u00eb.bmp").c_str(), FALSE);
    char chosen[MAX_PATH] = {};
    OPENFILENAMEA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = mainWindow->mainWnd;
    // The list of pairs must end in an empty string: the written \0 ends the pattern and the
    // literal's own terminator ends the list.
    request.lpstrFilter = "ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ(*.bmp)\0*.bmp\0";
    request.lpstrFile = chosen;
    request.nMaxFile = sizeof chosen;
    request.Flags = OFN_READONLY | OFN_NOCHANGEDIR | OFN_LONGNAMES;
    BOOL confirmed = FALSE;
    // The .bmp is a copy of the wave, which is enough here because only the returned path is
    // checked, not the picture. The path typed is the long one and the path returned the short
    // one.
    answeringWith(tree.wide(L"Zo\u00eb.bmp"), [&] { confirmed = openFileByOpenablePath(&request); });
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(std::string(chosen), tree.path(L"Zo\u00eb.bmp"));
}

std::string wideFileBytes(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<none>";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    return bytes;
}

std::string utf8Of(const std::wstring& wide) {
    // One UTF-16 unit needs at most three bytes in UTF-8, so four per unit hold any path of up to
    // MAX_PATH units.
    char text[MAX_PATH * 4] = {};
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text, sizeof text, nullptr, nullptr);
    return text;
}

TEST(CodePageNames, AUtf8ListIsListedReadIntoRowsThatPlayAndWrittenBackByteForByte) {
    Tree tree;
    // This name fits code page 932, so the narrow helper can make it directly and its row shows
    // the full name.
    makeWave(tree.temp.file("日本語.wav"), 0.3);
    // Each file by its whole path in UTF-8, a Japanese name, an accented one and a Korean
    // one, and one relative to the list in a folder with an accented name.
    struct Listed {
        std::wstring path;
        int seconds;
    };
    const Listed listed[] = {{tree.wide("日本語.wav"), 0},
                             {tree.wide(kCafe), 0},
                             {tree.wide(kKorean), 2},
                             {tree.wide(kZoe) + L"\\inside.wav", 0}};
    std::string text = "#EXTM3U\r\n";
    for (const Listed& file : listed) {
        // Keeps what follows the last backslash; the EXTINF line has the file's own long name in
        // UTF-8, not its short one.
        const std::wstring name = file.path.substr(file.path.rfind(L'\\') + 1);
        text += "#EXTINF:" + std::to_string(file.seconds) + "," + utf8Of(name) + "\r\n" + utf8Of(file.path) + "\r\n";
    }
    const std::string relative = utf8Of(std::wstring(kZoe) + L"\\inside.wav");
    const std::vector<std::string> texts = {"日本語", "Cafe", "???", "inside"};
    UiApp app(tree.temp.path());
    ASSERT_EQ(app.result(), 0);

    struct Case {
        const char* why;
        std::wstring name;
        std::string bytes;
    };
    // Three ways for a list to be known as UTF-8: by its extension, by its byte-order mark and,
    // for a .m3u without a mark, by its contents.
    const Case cases[] = {
        {"a UTF-8 list named in letters the code page lacks", L"\ud55c\uad6d.m3u8", text},
        {"with a byte-order mark and a relative path", L"bom.m3u8",
         "\xEF\xBB\xBF" + text + "#EXTINF:0,inside.wav\r\n" + relative + "\r\n"},
        {"named .m3u, UTF-8 by its text", L"plain.m3u", text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        makeFile(tree.temp.file("list.tmp"), c.bytes);
        MoveFileW(tree.wide("list.tmp").c_str(), tree.wide(c.name.c_str()).c_str());
        // The list file was made after the program had filled its list, so the folder is read
        // again to give it a row.
        listPanel->listFolder();
        char shown[MAX_PATH] = {};
        toCodePage(c.name.c_str(), shown, sizeof shown);
        const int row = rowShowing(shown);
        ASSERT_GE(row, 0) << "listed as " << shown;
        EXPECT_EQ(explorerEntry(row)->type, ListEntry::PlaylistFile);
        activate(row);
        std::vector<std::string> expected = texts;
        // Only the second case differs from text. Its additional relative entry names inside.wav
        // again, so that list has five rows and the others four.
        if (c.bytes != text) expected.push_back("inside");
        ASSERT_EQ(rowTexts(), expected);
        for (size_t i = 0; i < expected.size(); ++i) {
            doubleClickRow(listPanel->playlistView, int(i));
            EXPECT_EQ(player->nowPlaying.state, 1) << expected[i];
        }
    }

    // Written as UTF-8 by the files' own names, as it was read; a .m3u keeps code page 932.
    listPanel->listFolder();
    // The loop ended on plain.m3u, so a .m3u8 is opened again and the rows written next come from
    // that kind of list.
    activate(rowShowing("??.m3u8"));
    const std::string out = tree.temp.file("out.m3u8");
    listPanel->writePlaylistFile(out.c_str());
    // The rows open files by short names, yet the long ones must come back here, or the written
    // text would differ from what was read.
    EXPECT_EQ(tree.temp.read("out.m3u8"), text);
    listPanel->writePlaylistFile(tree.temp.file("out.m3u").c_str());
    // A .m3u cannot spell the Korean name in code page 932, so it must contain the short path
    // instead.
    EXPECT_NE(tree.temp.read("out.m3u").find(tree.path(kKorean)), std::string::npos);
}

TEST(CodePageNames, TheSaveDialogWritesIntoAFolderSoNamedAndAFileSoNamed) {
    Tree tree;
    // The folder's closest text, which names another folder.
    makeFolder(tree.temp.path(), "Zoe Brucke");
    UiApp app(tree.temp.path());
    ASSERT_EQ(app.result(), 0);
    // Gives the playlist its one row, whose saved form is the text expected in both cases.
    dropFiles({tree.temp.file("plain.wav")});
    const std::string written = "#EXTM3U\r\n#EXTINF:0,plain.wav\r\n" + tree.temp.file("plain.wav") + "\r\n";
    struct Case {
        const char* trace;
        const wchar_t* name;
    };
    // Both names are typed without an extension; the file is then looked for with .m3u added, so
    // the program has to supply it.
    for (const Case& c : {Case{"a name the code page holds", L"saved"}, Case{"one it lacks", L"No\u00ebl 2"}}) {
        SCOPED_TRACE(c.trace);
        const std::wstring typed = tree.wide(kZoe) + L"\\" + c.name;
        answeringWith(typed, [] { sendCommand(IDC_SAVE_PLAYLIST); });
        EXPECT_EQ(wideFileBytes(typed + L".m3u"), written);
    }
    // A program that used the folder's closest text would write into this other folder, which
    // really exists, and the save would seem to work. Both names must therefore be absent from it.
    EXPECT_EQ(wideFileBytes(tree.wide(L"Zoe Brucke\\saved.m3u")), "<none>");
    EXPECT_EQ(wideFileBytes(tree.wide(L"Zoe Brucke\\Noel 2.m3u")), "<none>");
}

// Stands in for a volume that makes no short names.
const wchar_t* noShortName(const WIN32_FIND_DATAW&) { return L""; }

// Replaces the global shortNameOf for as long as the object lives. The destructor puts the old
// function back even when an assertion leaves the test early, so later tests see real short names
// again.
struct WithoutShortNames {
    // The old pointer is saved in the initialiser, which runs before the body overwrites the
    // global.
    WithoutShortNames() : original(shortNameOf) { shortNameOf = noShortName; }
    ~WithoutShortNames() { shortNameOf = original; }
    const wchar_t* (*original)(const WIN32_FIND_DATAW&);
};

TEST(CodePageNames, ANameWithoutAShortOneIsListedAndSaysSoWhenActivated) {
    Tree tree;
    // A file whose name is the other's closest text: the one must never open the other.
    makeWave(tree.temp.file("Cafe.wav"), 20);
    // Must come before the UiApp, which fills its first list while starting.
    WithoutShortNames volume;
    UiApp app(tree.temp.path());
    ASSERT_EQ(app.result(), 0);
    int lost = -1, twin = -1;
    for (int row = 0, n = int(explorerRows().size()); row < n; ++row) {
        if (explorerRows()[row].text != "Cafe.wav") continue;
        (explorerEntry(row)->unopenable ? lost : twin) = row;
    }
    ASSERT_GE(lost, 0);
    ASSERT_GE(twin, 0);
    const std::string hint = std::string("File：Cafe.wav") + kUnopenable;

    activate(lost);
    EXPECT_EQ(std::string(mainWindow->screen.hintText), hint);
    EXPECT_EQ(mainWindow->screen.hintActive, 1);
    EXPECT_EQ(player->nowPlaying.state, 0);
    EXPECT_EQ(listPanel->playingList, 0);
    // The hint goes away by itself, so a later check that finds it again proves that the command
    // showed it anew.
    EXPECT_TRUE(pumpUntil([] { return mainWindow->screen.hintActive == 0; })) << "for a second";

    // The activation left the lost row selected, so adding and playing both act on it. Neither may
    // make a row or start a song, and both must give the same hint.
    sendCommand(IDC_ADD_TO_PLAYLIST);
    listPanel->focusList = ListPanel::ExplorerList;
    sendCommand(IDC_PLAY);
    EXPECT_TRUE(playlistRows().empty());
    EXPECT_EQ(player->nowPlaying.state, 0);
    EXPECT_EQ(std::string(mainWindow->screen.hintText), hint);

    // Copied into a string, so that a change of currentDir would show in the comparison below.
    const std::string folder = listPanel->currentDir;
    activate(rowShowing("Zoe Brucke"));
    EXPECT_EQ(std::string(listPanel->currentDir), folder);
    EXPECT_EQ(std::string(mainWindow->screen.hintText), std::string("File：Zoe Brucke") + kUnopenable);

    activate(twin);
    EXPECT_EQ(player->nowPlaying.state, 1);
    // The playing name now equals the text of the lost row too, so marking the playing row by its
    // shown text would mark both.
    EXPECT_STREQ(listPanel->playingName, "Cafe.wav");
    EXPECT_FALSE(listPanel->isPlayingRow(ListPanel::ExplorerList, lost));
    // The twin is a long wave and would still be playing when the program is taken down.
    player->stop();
}

}  // namespace
