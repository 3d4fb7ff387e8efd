// What the feed's test plug-in records for its test, and the exports the test calls. The
// test loads the plug-in too, so the record outlives the host's hold on the library.
#pragma once

#include <windows.h>

struct TestPluginLog {
    int initCalls;
    DWORD initThread;
    HWND parentAtInit;
    HINSTANCE instanceAtInit;
    int quitCalls;
    DWORD quitThread;
    BOOL parentAliveAtQuit;
    // Whether the host thread still took a question during quit, and its answer to the
    // length question (never 0 from a host that still feeds: -1 when stopped).
    BOOL answeredAtQuit;
    LRESULT lengthAnswerAtQuit;
    // Called by quit, for the test to look at the program as it is then.
    void (*onQuit)();
    // The dummy file as read right after the last file-name question.
    char dummyBytes[1024];
    DWORD dummyLength;
    // While the host thread is held up in the plug-in (testBlockHost), and how many
    // times it was let go.
    volatile LONG hostBlocked;
    volatile LONG hostReleases;
    // The slow init's end: 1 when quit cut it short, 2 when it gave up waiting.
    volatile LONG initEnd;
};

using TestPluginLogFunction = TestPluginLog* (*)();
// Sends question code with argument to the host window, as the plug-in would.
using TestAskFunction = LRESULT (*)(LPARAM code, WPARAM argument);
// Holds the host thread up in the plug-in, as a hung plug-in does, for at most ms or
// until released.
using TestBlockHostFunction = void (*)(DWORD ms);
using TestReleaseHostFunction = void (*)();
