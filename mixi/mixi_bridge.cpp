#include "mixi/mixi_bridge.h"

#include <cstdio>
#include <cstring>

#include "formats/cp932.h"
#include "mixi/dummy_file.h"
#include "platform/entry_point.h"
#include "platform/window_class.h"

MixiBridge* mixiBridge = nullptr;

namespace {

constexpr char kHostClass[] = "MUSIC_MIXI_WINDOW";
constexpr UINT kQuestionMessage = WM_USER;
constexpr UINT kTakeTitleMessage = WM_APP;
constexpr UINT kEndHostMessage = WM_APP + 1;
constexpr LPARAM kIsPlaying = 104, kTime = 105, kFileName = 211;
// How long shutdown waits for each step of a host that does not answer.
constexpr DWORD kEndWaitMs = 5000;

// The window procedure runs on the host thread only.
thread_local MixiBridge* hostBridge = nullptr;

}  // namespace

MixiBridge::~MixiBridge() {
    endHost();
    if (started_) CloseHandle(started_);
}

int MixiBridge::startPluginHost(HINSTANCE instance, const char* exeDir) {
    if (thread) return 0;
    instance_ = instance;
    formats::cp932CopyCut(exeDir_, sizeof exeDir_, exeDir, std::strlen(exeDir));
    started_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!started_) return 0;
    thread = CreateThread(nullptr, 0, hostThreadMain, this, 0, nullptr);
    return 0;
}

DWORD WINAPI MixiBridge::hostThreadMain(void* parameter) {
    MixiBridge& bridge = *static_cast<MixiBridge*>(parameter);
    hostBridge = &bridge;
    // Shutdown leaves the class registered, so a host started again in this process
    // finds it there.
    HWND window = nullptr;
    if (registerWindowClass(bridge.instance_, kHostClass, hostWindowProc) ||
        GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
        window = CreateWindowExA(WS_EX_TRANSPARENT, kHostClass, "TEST", WS_POPUP | WS_MINIMIZE, 0, 0, 1, 1, nullptr,
                                 nullptr, bridge.instance_, nullptr);
    }
    if (window) {
        bridge.hostWnd = window;
        // A title the main thread set before the window existed.
        bridge.takeTitle(window);
        // Only now: the window is there for the main thread too.
        bridge.pluginReady = 1;
    }
    SetEvent(bridge.started_);
    if (!window) return 0;
    // Shutdown came while the plug-in's init ran, and may have given up waiting for the
    // window: whichever side takes the window from hostWnd ends it.
    if (bridge.quiesced_ && bridge.hostWnd.exchange(nullptr)) DestroyWindow(window);

    // The thread's every message: the plug-in may keep windows of its own here.
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

LRESULT CALLBACK MixiBridge::hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MixiBridge* bridge = hostBridge;
    switch (message) {
    case WM_CREATE:
        return bridge && bridge->loadPlugin(window) == 0 ? 0 : -1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case kQuestionMessage:
        return bridge ? bridge->answer(wParam, lParam) : 0;
    case kTakeTitleMessage:
        if (bridge) bridge->takeTitle(window);
        return 0;
    case kEndHostMessage:
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int MixiBridge::loadPlugin(HWND window) {
    char path[MAX_PATH];
    const int n = std::snprintf(path, sizeof path, "%s\\mixi_plugin\\gen_mixi_for_winamp.dll", exeDir_);
    if (n < 0 || size_t(n) >= sizeof path) return 1;
    pluginModule = LoadLibraryA(path);
    if (!pluginModule) return 1;
    const PluginEntryPoint entry = entryPoint<PluginEntryPoint>(pluginModule, kPluginEntryPoint);
    if (!entry) return 1;
    pluginRecord = entry();
    // A record of another version stays unused; its library is released at shutdown.
    if (!pluginRecord || pluginRecord->version != kGeneralPurposePluginVersion) return 1;
    pluginRecord->instance = pluginModule;
    pluginRecord->parent = window;
    if (!pluginRecord->init) return 0;
    initCalled_ = true;
    pluginRecord->init();
    return 0;
}

LRESULT MixiBridge::answer(WPARAM argument, LPARAM code) {
    if (quiesced_ || !feedOn_) return 0;
    const SongSnapshot song = song_.take();
    switch (code) {
    case kIsPlaying:
        return song.state == 1 ? 1 : song.state == 2 ? 3 : 0;
    case kTime:
        if (song.state == 0) return -1;
        if (argument == 0) return elapsedMs(song);
        if (argument == 1) return song.lengthSeconds;
        return -1;
    case kFileName:
        return writeDummyFile(exeDir_, song.tags, dummyPath) ? reinterpret_cast<LRESULT>(dummyPath) : 0;
    default:  // 125, the position in the playlist, among them
        return 0;
    }
}

void MixiBridge::setHostTitle(const char* text) {
    Title title;
    formats::cp932CopyCut(title.text, sizeof title.text, text, std::strlen(text));
    title_.publish(title);
    // Without a window yet, the host thread takes the title when it has made one. A
    // plug-in that keeps the host thread busy delays only the title.
    if (HWND window = hostWnd) PostMessageA(window, kTakeTitleMessage, 0, 0);
}

void MixiBridge::takeTitle(HWND window) {
    const Title title = title_.take();
    if (title.text[0]) SetWindowTextA(window, title.text);
}

bool MixiBridge::endHost() {
    if (!thread) return true;
    quiesced_ = true;
    // A host still starting decides by its start what there is to end. An init that
    // does not return is told to quit, which is to cut it short.
    bool quitCalled = false;
    if (WaitForSingleObject(started_, kEndWaitMs) != WAIT_OBJECT_0 && initCalled_) {
        if (pluginRecord->quit) pluginRecord->quit();
        quitCalled = true;
        WaitForSingleObject(started_, kEndWaitMs);
    }
    if (pluginReady && !quitCalled && pluginRecord->quit) pluginRecord->quit();
    if (HWND window = hostWnd.exchange(nullptr)) PostMessageA(window, kEndHostMessage, 0, 0);
    if (WaitForSingleObject(thread, kEndWaitMs) != WAIT_OBJECT_0) return false;
    CloseHandle(thread);
    thread = nullptr;
    pluginRecord = nullptr;
    if (pluginModule) FreeLibrary(pluginModule);
    pluginModule = nullptr;
    return true;
}
