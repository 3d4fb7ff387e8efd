#include "lists/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "lists/system_names.h"

namespace {

// A name the code page holds stays as it was given (a relative one counts from the
// start folder); any other is made full here, where it was meant, and then openable.
std::string openableArgument(const wchar_t* argument) {
    char path[MAX_PATH];
    if (toCodePage(argument, path, sizeof path)) return path;
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(argument, MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH && openablePath(full, path) ? path : "";
}

}  // namespace

char** commandLinePaths(int32_t* count) {
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    static bool read = false;
    if (!read) {
        read = true;
        int n = 0;
        if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &n)) {
            for (int i = 1; i < n; ++i) texts.push_back(openableArgument(arguments[i]));
            LocalFree(arguments);
        }
        for (std::string& text : texts) pointers.push_back(text.data());
    }
    *count = int32_t(pointers.size());
    return pointers.empty() ? nullptr : pointers.data();
}
