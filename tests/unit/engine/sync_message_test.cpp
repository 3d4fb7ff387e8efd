// The end sync's message carries its sync handle and user value: the player tells a
// late message of a finished track from the end of the one playing now by the handle.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace {

WPARAM receivedSync = 0;
LPARAM receivedUser = 0;
int received = 0;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kEndMessage) {
        receivedSync = wParam;
        receivedUser = lParam;
        ++received;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(EngineSyncMessage, CarriesTheSyncHandleAndTheUserValue) {
    WNDCLASSA c = {};
    c.lpfnWndProc = recordingProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "sync_message_test";
    RegisterClassA(&c);
    HWND window = CreateWindowExA(0, c.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance, nullptr);
    ASSERT_TRUE(window);
    ASSERT_TRUE(BASS_Init(0, 44100, 0, window, nullptr));

    HSTREAM stream = BASS_StreamCreateFile(FALSE, fixture("engine_pcm16.wav").c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    // A first sync removed again, so the one that fires is not simply the first handle.
    BASS_ChannelRemoveSync(stream, BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 1));
    const HSYNC sync = BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(kEndMessage), 77);
    ASSERT_NE(sync, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    MSG message;
    for (DWORD start = GetTickCount(); received == 0 && GetTickCount() - start < 10000; Sleep(5)) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    EXPECT_EQ(received, 1);
    EXPECT_EQ(receivedSync, WPARAM(sync));
    EXPECT_EQ(receivedUser, 77);

    BASS_StreamFree(stream);
    BASS_Free();
    DestroyWindow(window);
}

}  // namespace
