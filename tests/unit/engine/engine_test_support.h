// What the audio library's tests share: fixture files and their reference decodes, a
// started library per test, whole-channel decoding, sample comparison, and a message
// window that counts the end messages it receives.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bass.h"
#include "tests/support/test_paths.h"

std::vector<int16_t> readSamples(const std::string& path);
std::string readBytes(const std::string& path);

// The library started on a device for the length of a test, freed after it.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual int device() const { return 0; }
    HWND window() const { return window_; }
    // Messages 1054 that reached the window: pumps the thread's queue first.
    int endMessages();
    // Pumps messages until `done` holds or the time is up; true when it held.
    template <typename F>
    bool waitFor(F done, DWORD milliseconds) {
        DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > milliseconds) return false;
            pump();
            Sleep(5);
        }
        return true;
    }
    void pump();

private:
    HWND window_ = nullptr;
};

constexpr UINT kEndMessage = 1054;
constexpr DWORD kEndSync = BASS_SYNC_END | BASS_SYNC_MESSAGE | BASS_SYNC_ONETIME;

// Every sample of a decoding channel, read in pieces of an odd size.
std::vector<int16_t> decodeAll(DWORD channel);
// Empty when a and b agree within tolerance (per sample); otherwise where they first differ.
std::string compareSamples(const std::vector<int16_t>& actual, const std::vector<int16_t>& expected,
                           int tolerance);
