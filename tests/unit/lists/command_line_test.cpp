// The program's arguments are paths made full against the folder the command was typed
// in, at once: the start folder the explorer list enters later does not change them.
#include "lists/command_line.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

// The system's short name of the path's last component.
std::string shortNameOf(const std::wstring& path) {
    wchar_t shortPath[MAX_PATH] = {};
    GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    char text[MAX_PATH] = {};
    WideCharToMultiByte(CP_ACP, 0, std::wcsrchr(shortPath, L'\\') + 1, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

TEST(CommandLine, ArgumentsAreMadeFullAgainstTheCurrentFolder) {
    TempFolder typedIn;
    CreateDirectoryA(typedIn.file("sub").c_str(), nullptr);
    wchar_t folder[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, typedIn.path().c_str(), -1, folder, MAX_PATH);
    const std::wstring cafe = std::wstring(folder) + L"\\Caf\u00e9.wav";
    CloseHandle(CreateFileW(cafe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(typedIn.path().c_str()));
    const std::wstring line = L"quorelplayer.exe song.wav \"sub\\two words.wav\" ..\\up.wav " +
                              std::wstring(L"\"") + folder + L"\\sub\\..\\abs.wav\" Caf\u00e9.wav \"\"";
    const std::vector<std::string> paths = argumentPaths(line.c_str());
    SetCurrentDirectoryA(previous);

    const std::string parent = typedIn.path().substr(0, typedIn.path().rfind('\\'));
    const std::vector<std::string> expected = {
        typedIn.file("song.wav"),
        typedIn.file("sub\\two words.wav"),
        parent + "\\up.wav",
        typedIn.file("abs.wav"),
        // A name the code page lacks letters for, by the short name that opens it.
        typedIn.file(shortNameOf(cafe).c_str()),
        // Names nothing, as given.
        "",
    };
    EXPECT_EQ(paths, expected);
    EXPECT_TRUE(argumentPaths(L"quorelplayer.exe").empty());
}

}  // namespace
