/*
 * Turns the wide command line into code page paths, and keeps the process's own set in statics so
 * that the pointers given out stay valid.
 */
#include "lists/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/system_names.h"

namespace {

std::string fullArgument(const wchar_t* argument) {
    wchar_t full[MAX_PATH];
    char path[MAX_PATH];
    const DWORD n = GetFullPathNameW(argument, MAX_PATH, full, nullptr);
    // A result of MAX_PATH or more is the size needed, with no path written, so it fails like 0.
    return n > 0 && n < MAX_PATH && openablePath(full, path) ? path : "";
}

}  // namespace

std::vector<std::string> argumentPaths(const wchar_t* commandLine) {
    std::vector<std::string> paths;
    int n = 0;
    if (LPWSTR* arguments = commandLine ? CommandLineToArgvW(commandLine, &n) : nullptr) {
        // Starts past the program's name; an argument that fails keeps its place as an empty
        // string.
        for (int i = 1; i < n; ++i) paths.push_back(fullArgument(arguments[i]));
        LocalFree(arguments);
    }
    return paths;
}

char** commandLinePaths(int32_t* count) {
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    static bool read = false;
    if (!read) {
        read = true;
        texts = argumentPaths(GetCommandLineW());
        // The pointers lead into texts, which must not change from here on.
        for (std::string& text : texts) pointers.push_back(text.data());
    }
    *count = int32_t(pointers.size());
    return pointers.empty() ? nullptr : pointers.data();
}
