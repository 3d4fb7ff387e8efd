/*
 * Starts the player's windows inside the test process and gives the UI tests ways to drive and
 * read them. The UiApp constructor fills the program's global objects in a fixed order and stops
 * at the first step that fails; explorerRows and windowTitle read those globals, so they need a
 * UiApp that is alive. Clicks go straight to a window's procedure, while menus are read by a timer
 * that fires inside the menu's own loop. The makers at the end write folders, WAVE files and
 * modules for the lists to show.
 */
#include "tests/ui/ui_app.h"

#include <commctrl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/layout.h"
#include "app/main_window.h"
#include "app/player_views.h"
#include "app/read_progress.h"
#include "app/startup.h"
#include "miniwin/mini_window.h"
#include "mixi/mixi_bridge.h"
#include "platform/text_util.h"
#include "settings/settings.h"

namespace {

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

}  // namespace

UiApp::UiApp(const std::string& startDir, const char* programDir, const UiStart& start)
    : result_(-1), arguments_(start.arguments) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    mainWindow = new MainWindow();
    // The shipped folder is the program folder: sinku.dll, the audio and tag libraries.
    const char* dist = std::getenv("QP_DIST");
    copyText(mainWindow->exeDir, programDir ? programDir : dist ? dist : "");
    // Settings reads its file while it is being constructed, so the test's bytes must be on disk
    // first.
    if (start.settingsFile) settingsFolder.write("quorelplayer.ini", *start.settingsFile);
    if (start.resumePoint) settingsFolder.write("resume.txt", *start.resumePoint);
    settings = new Settings(settingsFolder.path().c_str());
    listPanel = new ListPanel(mainWindow->exeDir);
    copyText(listPanel->savedListPath, settingsFolder.file("temp.list").c_str());
    copyText(listPanel->probeCachePath, settingsFolder.file("probe.cache").c_str());
    copyText(listPanel->resumePath, settingsFolder.file("resume.txt").c_str());
    listPanel->readProgress = showReadProgress;
    if (start.savedList) settingsFolder.write("temp.list", *start.savedList);
    // listPanel gets raw pointers into these strings, so arguments_ must not grow or change once
    // they are taken; as a member it lives as long as this object.
    for (std::string& argument : arguments_) argumentPointers_.push_back(argument.data());
    listPanel->argumentCount = int32_t(argumentPointers_.size());
    listPanel->arguments = argumentPointers_.data();
    miniWindow = new MiniWindow();
    mixiBridge = new MixiBridge();

    setRequestedSize(layout, settings->WS);
    readFrameMetrics(layout);
    // The steps run left to right and stop at the first that does not return 0; result_ then keeps
    // its -1.
    if (createWindows(instance(), SW_SHOWNORMAL) != 0 || createChildWindows(instance()) != 0 ||
        miniWindow->startStatusWindow(stripPlace()) != 0) {
        return;
    }
    result_ = listPanel->createLists(instance(), startDir.c_str(), playerPlace(*mainWindow), playerViews());
    if (result_ != 0) return;
    mixiBridge->switchFeed(settings->MI != 0);
    mixiBridge->startPluginHost(instance(), mainWindow->exeDir);
}

UiApp::~UiApp() {
    if (mainWindow && mainWindow->mainWnd) DestroyWindow(mainWindow->mainWnd);
    // The exit sequence's quit request is for a message loop these tests do not run.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    shutdownApplication(instance());
    // Leave the folders the test made, so that they can be removed.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // Windows holds a process's current directory open, which blocks its removal; settingsFolder
    // is destroyed after this body ends.
    SetCurrentDirectoryA(temp);
}

void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::vector<Row> explorerRows() {
    std::vector<Row> rows;
    HWND view = listPanel->explorerView;
    const int count = ListView_GetItemCount(view);
    for (int i = 0; i < count; ++i) {
        char text[520] = {};
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ListView_GetItem(view, &item);
        const ListEntry* entry = listPanel->entryAt(view, i);
        // A row without a list entry is still reported, with type -1, format 0 and empty strings.
        rows.push_back({text, item.iImage, entry ? entry->type : -1, entry ? entry->dir() : "", entry ? entry->name() : "",
                        entry ? entry->format : 0});
    }
    return rows;
}

int rowNamed(const std::string& name) {
    const std::vector<Row> rows = explorerRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].name == name) return int(i);
    }
    return -1;
}

std::string windowTitle() {
    char title[520] = {};
    GetWindowTextA(mainWindow->mainWnd, title, sizeof title);
    return title;
}

std::string titleFor(const std::string& folder) { return folder + " - MusicPlayer「Velmora」"; }

namespace {

// A timer callback carries no pointer of the caller's, so menuOpenedBy hands its vector over here
// and clears this again before it returns.
std::vector<unsigned>* openedMenu = nullptr;
HWND foregroundOfMenu = nullptr;

// Runs inside the menu's own loop: reads the menu of the popup window, then ends it.
void CALLBACK readAndCloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    HWND popup = popupMenuOf(GetCurrentThreadId());
    // The menu may not be on screen yet; the timer keeps running and tries again 50 ms later.
    if (!popup) return;
    KillTimer(nullptr, id);
    foregroundOfMenu = GetForegroundWindow();
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    for (int i = 0, n = GetMenuItemCount(menu); i < n && openedMenu; ++i) {
        // GetMenuItemID gives -1 for an item that opens a submenu; it is recorded as 0, like a
        // separator.
        openedMenu->push_back(GetMenuItemID(menu, i) == UINT(-1) ? 0 : GetMenuItemID(menu, i));
    }
    // Ends the menu's modal loop, which lets the action that opened it return to menuOpenedBy.
    EndMenu();
}

}  // namespace

HWND popupMenuOf(DWORD thread) {
    for (HWND popup = FindWindowExA(nullptr, nullptr, "#32768", nullptr); popup;
         popup = FindWindowExA(nullptr, popup, "#32768", nullptr)) {
        if (IsWindowVisible(popup) && GetWindowThreadProcessId(popup, nullptr) == thread) return popup;
    }
    return nullptr;
}

std::vector<unsigned> menuOpenedBy(const std::function<void()>& action) {
    std::vector<unsigned> ids;
    openedMenu = &ids;
    foregroundOfMenu = nullptr;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, readAndCloseMenu);
    action();
    KillTimer(nullptr, timer);
    openedMenu = nullptr;
    return ids;
}

HWND foregroundWhileMenuOpen() { return foregroundOfMenu; }

void selectRow(HWND view, int row) {
    ListView_SetItemState(view, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(view, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void doubleClickRow(HWND view, int row) {
    selectRow(view, row);
    RECT r = {};
    ListView_GetItemRect(view, row, &r, LVIR_BOUNDS);
    // Sent rather than posted, so the click has been handled on return. The point is the row's
    // middle in client coordinates: a row from 0 to 200 across and 34 to 51 down is hit at (100,
    // 42).
    SendMessageA(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

std::string makeFolder(const std::string& root, const std::string& name) {
    std::string path = root + "\\" + name;
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

void makeFile(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void makeWave(const std::string& path, double seconds, uint32_t rate) {
    const uint32_t dataSize = uint32_t(seconds * rate) * 2;
    std::string bytes;
    auto put32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    bytes += "RIFF";
    // The RIFF size leaves out the file's first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's head make 36.
    put32(36 + dataSize);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(dataSize);
    bytes.append(dataSize, '\0');
    makeFile(path, bytes);
}

void makeModule(const std::string& path) {
    // The title takes 20 bytes and the 31 sample headers 30 each, so with the length, the restart
    // byte and 128 orders M.K. lands at offset 1,080, where players look for it.
    std::string bytes = std::string("lists song").append(10, '\0');
    auto putBig16 = [&](uint16_t v) {
        bytes += char(v >> 8);
        bytes += char(v & 0xFF);
    };
    const uint16_t words = 32;
    // Sample 1: name, length in words, finetune, volume, loop start and length.
    bytes += std::string("sine").append(18, '\0');
    putBig16(words);
    bytes += char(0);
    bytes += char(64);
    putBig16(0);
    putBig16(words);
    for (int i = 1; i < 31; ++i) {
        bytes.append(22 + 2 + 2 + 2, '\0');
        putBig16(1);
    }
    bytes += char(1);    // song length
    bytes += char(127);  // restart
    bytes.append(128, '\0');
    bytes += "M.K.";
    // Row 0, channel 0: sample 1 at period 428; every other cell empty.
    std::string pattern(64 * 4 * 4, '\0');
    // 428 is 0x1AC: the first byte takes the 1, the second 0xAC, and the third holds the sample
    // number in its upper four bits, 0x10.
    pattern[0] = char(428 >> 8);
    pattern[1] = char(428 & 0xFF);
    pattern[2] = char(1 << 4);
    bytes += pattern;
    // One full sine cycle over the 64 bytes, between -100 and 100, so the loop joins without a
    // step.
    for (int i = 0; i < 2 * words; ++i) bytes += char(int(100 * std::sin(2 * 3.14159265 * i / (2 * words))));
    makeFile(path, bytes);
}
