/*
 * Holds the application object and the layout its screen draws from. Construction finds the
 * program's folder, and destruction releases the keys, icon and mutex. measureWindow must run
 * before computeLayout, which uses the client size measured there.
 */
#include "app/main_window.h"

#include <cstring>

#include "app/hotkeys.h"
#include "app/layout.h"
#include "app/media_keys.h"
#include "formats/cp932.h"
#include "platform/system_names.h"
#include "settings/settings.h"

MainWindow* mainWindow = nullptr;
Layout layout;

void computeExeDir(const char* programPath, char (&out)[260]) {
    // In code page 932 a backslash byte can be the second half of a character, so a plain byte
    // search could cut a name in two. C:\Player\app.exe gives 9, and the first nine bytes are
    // kept.
    ptrdiff_t slash = formats::cp932FindLast(programPath, std::strlen(programPath), '\\');
    if (slash < 0) {
        DWORD n = GetCurrentDirectoryA(sizeof out, out);
        // A result as large as the buffer means the folder did not fit; out is then left empty.
        if (n == 0 || n >= sizeof out) out[0] = '\0';
        return;
    }
    formats::cp932CopyCut(out, sizeof out, programPath, size_t(slash));
}

MainWindow::MainWindow() : screen(layout) {
    // Wide: the code page name of a folder with letters it lacks names no folder, and
    // every file of the program is found through this one.
    wchar_t program[MAX_PATH] = {};
    char openable[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    openablePath(program, openable);
    computeExeDir(openable, exeDir);
}

MainWindow::~MainWindow() {
    if (mainWnd) {
        unregisterHotkeys(mainWnd);
        unregisterMediaKeys(mainWnd);
    }
    if (appIcon) {
        DestroyIcon(appIcon);
        appIcon = nullptr;
    }
    if (instanceMutex) {
        CloseHandle(instanceMutex);
        instanceMutex = nullptr;
    }
}

void MainWindow::measureWindow() {
    screenWidth = GetSystemMetrics(SM_CXSCREEN);
    screenHeight = GetSystemMetrics(SM_CYSCREEN);
    screen.measure(mainWnd);
}

void MainWindow::computeLayout() {
    computeLayoutFor(layout, settings->WS, screen.clientWidth, screen.clientHeight, settings->JA);
}
