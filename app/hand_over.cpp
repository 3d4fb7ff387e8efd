/*
 * Passes a second start's file arguments to the running player as one block of UTF-16 strings, and
 * takes such a block in. The sending side builds the block, finds the main window by its class and
 * waits for the answer. The receiving side checks the sending window's process, then the block's
 * form, and only then opens the files.
 */
#include "app/hand_over.h"

#include <shellapi.h>

#include "lists/list_panel.h"
#include "platform/system_names.h"

namespace {

constexpr char mainClass[] = "MUSIC_PLAYER_MAIN";
// The running player may be busy adding files; a hung one is not waited for.
constexpr UINT kSendTimeoutMs = 10000;

bool isFullPath(const std::wstring& path) {
    const bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
                       ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    const bool share = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
    return drive || share;
}

bool programFileOf(DWORD processId, wchar_t (&out)[MAX_PATH]) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return false;
    DWORD size = MAX_PATH;
    const bool read = QueryFullProcessImageNameW(process, 0, out, &size) && size < MAX_PATH;
    CloseHandle(process);
    return read;
}

}  // namespace

std::wstring handOverData(const wchar_t* commandLine) {
    std::wstring data;
    int n = 0;
    LPWSTR* arguments = commandLine ? CommandLineToArgvW(commandLine, &n) : nullptr;
    if (!arguments) return data;
    size_t paths = 0;
    // Starts at 1 because the first argument is the program itself; a skipped argument does not
    // count towards the limit.
    for (int i = 1; i < n && paths < kHandOverMaxPaths; ++i) {
        // Full here: the running player's current folder is its explorer list's.
        wchar_t full[MAX_PATH];
        const DWORD length = GetFullPathNameW(arguments[i], MAX_PATH, full, nullptr);
        // A result of MAX_PATH or more is the size needed, not a path; that argument is dropped
        // and the rest still go.
        if (length == 0 || length >= MAX_PATH) continue;
        data.append(full, length);
        data.push_back(L'\0');
        ++paths;
    }
    LocalFree(arguments);
    // The single path C:\a gives six characters, two of them nulls. With no paths data stays
    // empty, which handOverArguments takes as nothing to send.
    if (!data.empty()) data.push_back(L'\0');
    return data;
}

bool handOverArguments(const wchar_t* commandLine) {
    const std::wstring data = handOverData(commandLine);
    if (data.empty()) return false;
    HWND running = FindWindowA(mainClass, nullptr);
    if (!running) return false;
    // The receiver reads the sender's program file from a window of the sender's.
    HWND sender = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!sender) return false;
    COPYDATASTRUCT copy = {kHandOverTag, DWORD(data.size() * sizeof(wchar_t)), const_cast<wchar_t*>(data.data())};
    DWORD_PTR result = FALSE;
    const bool sent = SendMessageTimeoutW(running, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                                          reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                                          &result) != 0;
    // Destroyed only after the send, because isOwnProgramWindow finds this process through it.
    DestroyWindow(sender);
    return sent && result == TRUE;
}

bool handOverPaths(const COPYDATASTRUCT& data, std::vector<std::string>& paths) {
    paths.clear();
    const size_t bytes = data.cbData;
    if (data.dwData != kHandOverTag || !data.lpData || bytes % sizeof(wchar_t) != 0) return false;
    const size_t length = bytes / sizeof(wchar_t);
    const wchar_t* text = static_cast<const wchar_t*>(data.lpData);
    // At least one path and its null, then the empty string that ends the list, and
    // nothing after it.
    if (length < 3 || text[length - 1] != L'\0' || text[length - 2] != L'\0') return false;
    std::vector<std::string> found;
    // For the six characters of C:\a, end stops at 4, at becomes 5 and the loop leaves the closing
    // null alone. The null checked above keeps the inner search inside the data.
    for (size_t at = 0; at + 1 < length;) {
        size_t end = at;
        while (text[end] != L'\0') ++end;
        const std::wstring path(text + at, end - at);
        // An empty string here means the list ended before the data did. One bad path refuses the
        // whole list.
        if (path.empty() || path.size() >= MAX_PATH || !isFullPath(path) || found.size() >= kHandOverMaxPaths) {
            return false;
        }
        char openable[260];
        openablePath(path.c_str(), openable);
        found.push_back(openable);
        at = end + 1;
    }
    paths.swap(found);
    return true;
}

bool isOwnProgramWindow(HWND sender) {
    DWORD processId = 0;
    if (!sender || !IsWindow(sender) || !GetWindowThreadProcessId(sender, &processId)) return false;
    // Our own windows are no second start; a stranger may name one of them.
    if (processId == GetCurrentProcessId()) return false;
    wchar_t own[MAX_PATH], theirs[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, own, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || !programFileOf(processId, theirs)) return false;
    return CompareStringOrdinal(own, -1, theirs, -1, TRUE) == CSTR_EQUAL;
}

LRESULT onHandOver(HWND window, HWND sender, const COPYDATASTRUCT* data) {
    std::vector<std::string> paths;
    if (!data || !listPanel || !isOwnProgramWindow(sender) || !handOverPaths(*data, paths)) return FALSE;
    std::vector<char*> pointers;
    // These point into the strings of paths, which must stay unchanged until openFiles returns.
    for (std::string& path : paths) pointers.push_back(path.data());
    listPanel->openFiles(window, int(pointers.size()), pointers.data());
    return TRUE;
}
