// A song-feed plug-in for the player's tests only, never shipped. It asks the host its
// questions when the test says so and records what it was told; like a real plug-in it
// keeps a window of its own on the host thread, through which the test can hold that
// thread up. Built in variants (TEST_PLUGIN_VARIANT): 0 as a plug-in should be, 1 a
// record of another version, 2 a null record, 3 without the entry point, 4 an init that
// waits (at most 30 s) until it is told to quit.
#include "mixi/plugin_record.h"
#include "tests/ui/mixi_plugin/test_mixi_plugin.h"

namespace {

TestPluginLog pluginLog;

constexpr LPARAM kTime = 105, kFileName = 211;

int init();
void quit();

GeneralPurposePlugin record = {TEST_PLUGIN_VARIANT == 1 ? 0x11 : kGeneralPurposePluginVersion,
                               "feed test plug-in", init, nullptr, quit, nullptr, nullptr};

constexpr UINT kBlockMessage = WM_APP;
constexpr DWORD kSlowInitMs = 30000;

HWND worker = nullptr;
HANDLE released = CreateEventA(nullptr, TRUE, FALSE, nullptr);
HANDLE quitting = CreateEventA(nullptr, TRUE, FALSE, nullptr);
WNDPROC workerDefault = nullptr;

LRESULT CALLBACK workerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kBlockMessage) return CallWindowProcA(workerDefault, window, message, wParam, lParam);
    InterlockedExchange(&pluginLog.hostBlocked, 1);
    WaitForSingleObject(released, DWORD(wParam));
    InterlockedExchange(&pluginLog.hostBlocked, 0);
    InterlockedIncrement(&pluginLog.hostReleases);
    return 0;
}

// A window of a system class, so that no class of this library outlives it.
void makeWorker() {
    worker = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (worker) {
        workerDefault = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(worker, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(workerProc)));
    }
}

int init() {
    ++pluginLog.initCalls;
    pluginLog.initThread = GetCurrentThreadId();
    pluginLog.parentAtInit = record.parent;
    pluginLog.instanceAtInit = record.instance;
    makeWorker();
    if (TEST_PLUGIN_VARIANT == 4) {
        const bool told = WaitForSingleObject(quitting, kSlowInitMs) == WAIT_OBJECT_0;
        InterlockedExchange(&pluginLog.initEnd, told ? 1 : 2);
    }
    return 0;
}

void quit() {
    SetEvent(quitting);
    ++pluginLog.quitCalls;
    pluginLog.quitThread = GetCurrentThreadId();
    pluginLog.parentAliveAtQuit = IsWindow(record.parent);
    DWORD_PTR answer = 0;
    pluginLog.answeredAtQuit =
        SendMessageTimeoutA(record.parent, WM_USER, 1, kTime, SMTO_NORMAL, 2000, &answer) != 0;
    pluginLog.lengthAnswerAtQuit = LRESULT(answer);
    if (pluginLog.onQuit) pluginLog.onQuit();
}

void readDummyFile(const char* path) {
    pluginLog.dummyLength = 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    ReadFile(file, pluginLog.dummyBytes, sizeof pluginLog.dummyBytes, &pluginLog.dummyLength, nullptr);
    CloseHandle(file);
}

LRESULT ask(LPARAM code, WPARAM argument) {
    const LRESULT answer = SendMessageA(record.parent, WM_USER, argument, code);
    if (code == kFileName && answer) readDummyFile(reinterpret_cast<const char*>(answer));
    return answer;
}

}  // namespace

extern "C" {

#if TEST_PLUGIN_VARIANT != 3
__declspec(dllexport) GeneralPurposePlugin* winampGetGeneralPurposePlugin() {
    return TEST_PLUGIN_VARIANT == 2 ? nullptr : &record;
}
#endif

__declspec(dllexport) TestPluginLog* testPluginLog() { return &pluginLog; }

__declspec(dllexport) LRESULT testAsk(LPARAM code, WPARAM argument) { return ask(code, argument); }

__declspec(dllexport) void testBlockHost(DWORD ms) {
    ResetEvent(released);
    PostMessageA(worker, kBlockMessage, ms, 0);
}

__declspec(dllexport) void testReleaseHost() { SetEvent(released); }

}
