/*
 * Brings the player up, runs its message loop and takes it down again. runApplication makes the
 * shared objects first, then the owner and main windows, the controls, the status strip, the
 * lists, the plug-in host and the tray icon. The steps build on each other through the global
 * objects and the layout, so their order matters. A step that reports failure leads to
 * shutdownApplication and exit code 1, and shutdown copes with objects that were never made.
 */
#include "app/startup.h"

#include <commctrl.h>

#include <initializer_list>
#include <new>

#include "app/hand_over.h"
#include "app/hotkeys.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/main_window_proc.h"
#include "app/media_keys.h"
#include "app/message_loop.h"
#include "app/player_views.h"
#include "app/read_progress.h"
#include "app/tray_icon.h"
#include "lists/list_panel.h"
#include "miniwin/mini_window.h"
#include "mixi/mixi_bridge.h"
#include "platform/window_class.h"
#include "render/trackbars.h"
#include "res/resource_ids.h"
#include "settings/settings.h"

namespace {

constexpr char ownerClass[] = "MUSIC_PLAYER";
constexpr char mainClass[] = "MUSIC_PLAYER_MAIN";
constexpr char windowTitle[] = "MusicPlayer「Velmora」";
// Running copies find each other by this name; a copy built with another name would start beside
// them.
constexpr char mutexName[] = "MUSIC_PLAYER_TEST";

bool isNtFamily() {
    OSVERSIONINFOA version = {};
    // GetVersionEx fails unless the size is filled in first. A failed query counts as not NT,
    // which ends the start-up.
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&version)) return false;
#pragma GCC diagnostic pop
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

void setClassCursor(LPCSTR cursor) {
    HCURSOR handle = LoadCursorA(nullptr, cursor);
    // The class cursor serves later mouse moves over the window, while SetCursor changes the
    // pointer at once. System cursors loaded with a null instance are shared and need no freeing.
    SetClassLongPtrA(mainWindow->mainWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(handle));
    SetCursor(handle);
}

}  // namespace

int initApplication() {
    INITCOMMONCONTROLSEX controls = {sizeof controls,
                                     ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                         ICC_PROGRESS_CLASS};
    if (!InitCommonControlsEx(&controls)) return 1;

    mainWindow = new (std::nothrow) MainWindow();
    if (!mainWindow) return 1;
    // Settings and the list panel are built from exeDir, so the main window object must exist
    // before them.
    settings = new (std::nothrow) Settings(mainWindow->exeDir);
    listPanel = new (std::nothrow) ListPanel(mainWindow->exeDir);
    miniWindow = new (std::nothrow) MiniWindow();
    mixiBridge = new (std::nothrow) MixiBridge();
    // The bridge is left out of this test: it may be null, and its users here check for that.
    if (!settings || !listPanel || !miniWindow) return 1;
    listPanel->readProgress = showReadProgress;

    if (!isNtFamily()) return 1;

    mainWindow->instanceMutex = CreateMutexA(nullptr, FALSE, mutexName);
    if (!mainWindow->instanceMutex) return 1;
    // Has to be read before another API call replaces the error. CreateMutexA returns a valid
    // handle even when the mutex already existed, so the handle alone does not tell.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Closed before the hand-over, so this copy does not keep the name alive while it passes
        // its arguments on.
        CloseHandle(mainWindow->instanceMutex);
        mainWindow->instanceMutex = nullptr;
        // Files opened while the player runs go to the running one; this one still ends.
        handOverArguments(GetCommandLineW());
        return 1;
    }

    setRequestedSize(layout, settings->WS);
    readFrameMetrics(layout);
    return 0;
}

int createWindows(HINSTANCE instance, int showCommand) {
    if (!registerWindowClass(instance, ownerClass, ownerWindowProc)) return 1;
    // This window exists to own the main window, because an owned window gets no taskbar button.
    mainWindow->ownerWnd = CreateWindowExA(WS_EX_TRANSPARENT, ownerClass, windowTitle, WS_POPUP | WS_MINIMIZE,
                                           0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    if (!mainWindow->ownerWnd) return 1;
    ShowWindow(mainWindow->ownerWnd, showCommand);

    if (!registerWindowClass(instance, mainClass, mainWindowProc)) return 1;
    // Made hidden and 1 by 1 pixel; createChildWindows gives it its real place and size and shows
    // it.
    mainWindow->mainWnd = CreateWindowExA(WS_EX_ACCEPTFILES | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, mainClass,
                                          windowTitle, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 1, 1,
                                          mainWindow->ownerWnd, nullptr, instance, nullptr);
    return mainWindow->mainWnd ? 0 : 1;
}

LRESULT CALLBACK ownerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGED) {
        const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Hides the owner whenever something shows it. The hide sends this message again, but
        // without SWP_SHOWWINDOW, so it does not go round in circles.
        if (pos->flags & SWP_SHOWWINDOW) ShowWindow(window, SW_HIDE);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int createChildWindows(HINSTANCE instance) {
    MainWindow& w = *mainWindow;
    // The requested size is the inside of the window, so the frame is added: 300 wide with a frame
    // of 6 makes a window of 306. Measuring and layout follow, since they need the window at its
    // final size.
    SetWindowPos(w.mainWnd, HWND_TOP, settings->PX, settings->PY, layout.requestedWidth + layout.frameWidth,
                 layout.requestedHeight + layout.frameHeight, SWP_SHOWWINDOW);
    w.measureWindow();
    w.computeLayout();
    registerHotkeys(w.mainWnd);
    registerMediaKeys(w.mainWnd);
    w.screen.createTextResources();
    w.screen.createButtons(instance);
    w.screen.loadWallpaper(instance);
    ShowWindow(w.ownerWnd, SW_HIDE);

    // Zero width and height without LR_DEFAULTSIZE load the icon at the size stored in the
    // resource. The tray icon uses the same handle later.
    w.appIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 0, 0, 0));
    SetClassLongPtrA(w.mainWnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(w.appIcon));

    return createTrackbars(instance, w.screen, settings->VL, &w.seekBar, &w.volumeBar) ? 0 : 1;
}

void shutdownApplication(HINSTANCE instance) {
    // The plug-in host goes first: its thread reads the song and the settings. A host
    // thread that would not end keeps its bridge until the process ends.
    if (mixiBridge && !mixiBridge->endHost()) mixiBridge = nullptr;
    // The status thread reads the main window, the layout and the settings, and its
    // window's destroy writes MX and MY into the settings.
    if (miniWindow) miniWindow->endStatusThread();
    // Deleting null does nothing, so these lines also serve a start-up that stopped halfway.
    delete mainWindow;
    mainWindow = nullptr;
    delete listPanel;
    listPanel = nullptr;
    delete settings;
    settings = nullptr;
    delete miniWindow;
    miniWindow = nullptr;
    delete mixiBridge;
    mixiBridge = nullptr;
    if (instance) {
        // A class cannot be unregistered while one of its windows exists, so this comes last.
        for (const char* name : {"MUSIC_MINIWIN", "MUSIC_PLAYER_PLAY", mainClass, ownerClass}) {
            UnregisterClassA(name, instance);
        }
    }
}

StripPlace stripPlace() {
    return {mainWindow->mainWnd, {mainWindow->screenWidth, mainWindow->screenHeight},
            {layout.statusWidth, layout.statusHeight}};
}

int runApplication(HINSTANCE instance, int showCommand) {
    if (initApplication() != 0 || createWindows(instance, showCommand) != 0) {
        shutdownApplication(instance);
        return 1;
    }
    setClassCursor(MAKEINTRESOURCEA(32514));  // IDC_WAIT
    // The left side runs first, so stripPlace reads the screen and strip sizes after
    // createChildWindows has measured and laid out the window.
    if (createChildWindows(instance) != 0 || miniWindow->startStatusWindow(stripPlace()) != 0) {
        shutdownApplication(instance);
        return 1;
    }
    if (listPanel->createLists(instance, settings->LD, playerPlace(*mainWindow), playerViews()) != 0) {
        shutdownApplication(instance);
        return 1;
    }
    if (mixiBridge) {
        // The feed is set from the settings before the plug-in host starts.
        mixiBridge->switchFeed(settings->MI != 0);
        mixiBridge->startPluginHost(instance, mainWindow->exeDir);
    }
    if (!addTrayIcon(mainWindow->mainWnd, mainWindow->appIcon)) {
        shutdownApplication(instance);
        return 1;
    }
    SetForegroundWindow(mainWindow->mainWnd);
    setClassCursor(MAKEINTRESOURCEA(32512));  // IDC_ARROW

    const int exitCode = runMessageLoop(mainWindow->mainWnd);
    // Must come before shutdown, which deletes the object that holds the window handle.
    removeTrayIcon(mainWindow->mainWnd);
    shutdownApplication(instance);
    return exitCode;
}
