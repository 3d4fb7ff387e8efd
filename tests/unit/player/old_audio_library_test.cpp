// The shipped program started from a program folder of its own whose audio library
// says it is version 2.4: the program does not start, and it is the version check that
// stops it, not the loader (the test-only library has every export of the real one).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "test_files.h"

namespace {

TEST(PlayerStartUp, AnAudioLibraryOfVersion24StopsTheStartAtTheVersionCheck) {
    TempFolder program;
    for (const char* name : {"quorelplayer.exe", "basscd.dll", "sinku.dll", "mp3infp.dll"}) {
        ASSERT_TRUE(copyFileTo(shipped(name), program.file(name))) << name;
    }
    ASSERT_TRUE(copyFileTo(OLD_BASS_DLL, program.file("bass.dll")));

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string exe = program.file("quorelplayer.exe");
    ASSERT_TRUE(CreateProcessA(exe.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                               program.path().c_str(), &startup, &process));
    DWORD waited = WaitForSingleObject(process.hProcess, 30000);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    EXPECT_EQ(waited, WAIT_OBJECT_0) << "the program started and ran";
    // The loader's failures end a process with a status code (0xC0000135, 0xC0000139).
    EXPECT_EQ(exitCode, 1u);
    const std::string calls = program.read("bass_calls.txt");
    EXPECT_EQ(calls.rfind("BASS_GetVersion\n", 0), 0u) << calls;
    EXPECT_EQ(calls.find("BASS_Init"), std::string::npos) << calls;
}

}  // namespace
