/*
 * Builds a Player's surroundings in dependency order and takes them down again. The constructor
 * fills the globals mainWindow, settings, layout, listPanel and player, which tests read directly,
 * so a second harness alive at the same time would overwrite them. Libraries have to be installed
 * before startUp, as the constructor copies none.
 */
#include "player_harness.h"

#include <cstring>

#include "app/layout.h"
#include "app/main_window.h"
#include "app/player_views.h"
#include "lists/list_panel.h"
#include "render/trackbars.h"
#include "settings/settings.h"
#include "test_files.h"

namespace {

constexpr char mainClass[] = "MUSIC_PLAYER_MAIN";
constexpr DWORD mainStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD mainExStyle = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

void registerMainClass(HINSTANCE instance) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = mainClass;
    RegisterClassExA(&wc);
}

}  // namespace

PlayerHarness::PlayerHarness(int windowSize) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    mainWindow = new MainWindow();
    std::strcpy(mainWindow->exeDir, program.path().c_str());
    settings = new Settings(mainWindow->exeDir);
    settings->WS = int8_t(windowSize);

    setRequestedSize(layout, windowSize);
    layout.edge = GetSystemMetrics(SM_CXEDGE);
    registerMainClass(instance);
    // The requested size is that of the client area, so caption and borders are added first:
    // windowSize 2 gives a 1600x900 client area inside a larger window. Without WS_VISIBLE the
    // window stays hidden.
    RECT frame = {0, 0, layout.requestedWidth, layout.requestedHeight};
    AdjustWindowRectEx(&frame, mainStyle, FALSE, mainExStyle);
    mainWindow->mainWnd = CreateWindowExA(mainExStyle, mainClass, "", mainStyle, 0, 0, frame.right - frame.left,
                                          frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    mainWindow->measureWindow();
    mainWindow->computeLayout();
    createTrackbars(instance, mainWindow->screen, settings->VL, &mainWindow->seekBar, &mainWindow->volumeBar);

    listPanel = new ListPanel(mainWindow->exeDir);
    player = new Player();
    player->events = listPanel->playerEvents();
    // Comes after the whole events struct is assigned, which would otherwise overwrite the views.
    player->events.views = playerViews();
}

PlayerHarness::~PlayerHarness() {
    delete listPanel;  // shuts the Player down and deletes it
    listPanel = nullptr;
    // A class cannot be unregistered while windows of it exist, so the main window goes first and
    // takes its child windows along.
    DestroyWindow(mainWindow->mainWnd);
    pumpFor(0);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    UnregisterClassA("MUSIC_PLAYER_PLAY", instance);
    UnregisterClassA(mainClass, instance);
    delete settings;
    settings = nullptr;
    delete mainWindow;
    mainWindow = nullptr;
}

void PlayerHarness::installLibraries(bool flacPlugin) {
    copyFileTo(shipped("mp3infp.dll"), program.file("mp3infp.dll"));
    if (flacPlugin) installPlugin(shipped("bass_plugin\\bassflac.dll"), "bassflac.dll");
}

void PlayerHarness::installPlugin(const std::string& from, const char* name) {
    CreateDirectoryA(program.file("bass_plugin").c_str(), nullptr);
    copyFileTo(from, program.file("bass_plugin") + "\\" + name);
}

int PlayerHarness::startUp() { return player->startUp(GetModuleHandleA(nullptr), playerPlace(*mainWindow)); }

// done() is tested at least once, after a first pass over the queue, even with a timeout of 0. The
// unsigned tick difference stays right when GetTickCount wraps.
bool PlayerHarness::pumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        pumpFor(0);
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(10);
    }
}

// With 0 the do loop still makes one pass that empties the queue, without sleeping.
void PlayerHarness::pumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (ms) Sleep(10);
    } while (GetTickCount() - start < ms);
}

FileInfoBlock PlayerHarness::blockFor(const std::string& path, int32_t fileFormat) {
    FileInfoBlock block = {};
    // The block is zeroed and its last byte held back, so an overlong path is cut but stays
    // terminated.
    std::strncpy(block.path, path.c_str(), sizeof block.path - 1);
    block.fileFormat = fileFormat;
    return block;
}
