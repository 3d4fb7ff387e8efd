/*
 * Starts and stops the audio library around each test and turns its output into values that can be
 * compared. SetUp makes a hidden window and hands it to BASS_Init; end messages sent to it raise a
 * counter that endMessages() reads after pumping the queue. The counter is shared by the whole
 * process and reset in SetUp, and pumping must happen on the thread that made the window.
 */
#include "engine_test_support.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

int countedEnds = 0;

LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kEndMessage) ++countedEnds;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND makeWindow() {
    // A static, so the class is registered once, since a second registration of the name would
    // fail.
    static ATOM atom = [] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = countingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "EngineTestWindow";
        return RegisterClassA(&windowClass);
    }();
    (void)atom;
    return CreateWindowExA(0, "EngineTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

// A missing file gives an empty string, not an error.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<int16_t> readSamples(const std::string& path) {
    std::string bytes = readBytes(path);
    // An odd last byte is dropped: 7 bytes give 3 samples.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

void EngineTest::SetUp() {
    countedEnds = 0;
    window_ = makeWindow();
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(BASS_Init(device(), 44100, 0, window_, nullptr)) << BASS_ErrorGetCode();
}

void EngineTest::TearDown() {
    BASS_Free();
    BASS_PluginFree(0);
    if (window_) DestroyWindow(window_);
}

void EngineTest::pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

int EngineTest::endMessages() {
    pump();
    return countedEnds;
}

std::vector<int16_t> decodeAll(DWORD channel) {
    std::vector<int16_t> all;
    std::vector<int16_t> piece(3001);
    for (;;) {
        DWORD got = BASS_ChannelGetData(channel, piece.data(), DWORD(piece.size() * 2));
        // An error ends the loop just as the end of data does, so callers see only a shorter
        // result.
        if (got == DWORD(-1) || got == 0) break;
        all.insert(all.end(), piece.begin(), piece.begin() + got / 2);
    }
    return all;
}

std::string compareSamples(const std::vector<int16_t>& actual, const std::vector<int16_t>& expected,
                           int tolerance) {
    std::ostringstream report;
    if (actual.size() != expected.size())
        report << actual.size() << " samples where " << expected.size() << " were expected; ";
    size_t common = actual.size() < expected.size() ? actual.size() : expected.size();
    for (size_t i = 0; i < common; ++i) {
        // The subtraction is done in int, so even -32768 against 32767 does not overflow.
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            report << "sample " << i << " is " << actual[i] << ", expected " << expected[i];
            break;
        }
    }
    return report.str();
}
