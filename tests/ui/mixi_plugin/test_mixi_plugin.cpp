// A song-feed plug-in for the player's tests only, never shipped. It asks the host its
// questions when the test says so and records what it was told. Built in variants
// (TEST_PLUGIN_VARIANT): 0 as a plug-in should be, 1 a record of another version, 2 a
// null record, 3 without the entry point.
#include "mixi/plugin_record.h"
#include "tests/ui/mixi_plugin/test_mixi_plugin.h"

namespace {

TestPluginLog pluginLog;

constexpr LPARAM kTime = 105, kFileName = 211;

int init();
void quit();

GeneralPurposePlugin record = {TEST_PLUGIN_VARIANT == 1 ? 0x11 : kGeneralPurposePluginVersion,
                               "feed test plug-in", init, nullptr, quit, nullptr, nullptr};

int init() {
    ++pluginLog.initCalls;
    pluginLog.initThread = GetCurrentThreadId();
    pluginLog.parentAtInit = record.parent;
    pluginLog.instanceAtInit = record.instance;
    return 0;
}

void quit() {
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

#if TEST_PLUGIN_VARIANT < 3
__declspec(dllexport) GeneralPurposePlugin* winampGetGeneralPurposePlugin() {
    return TEST_PLUGIN_VARIANT == 2 ? nullptr : &record;
}
#endif

__declspec(dllexport) TestPluginLog* testPluginLog() { return &pluginLog; }

__declspec(dllexport) LRESULT testAsk(LPARAM code, WPARAM argument) { return ask(code, argument); }

}
