#include "tests/soak/process_objects.h"

#include <windows.h>
#include <psapi.h>
#include <winternl.h>

namespace {

// Wine's GDI handle table: 24-byte entries, the object's address first and its type at
// byte 14, both zero in a free entry; one table per process.
constexpr size_t kGdiEntrySize = 24, kGdiTypeAt = 14, kGdiEntries = 0x10000;
constexpr size_t kPebGdiTable = 0x94;  // GdiSharedHandleTable in the 32-bit block

int gdiObjects() {
    if (DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return int(counted);
    PROCESS_BASIC_INFORMATION basic = {};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
        return -1;
    const auto* peb = reinterpret_cast<const unsigned char*>(basic.PebBaseAddress);
    // The block holds a pointer to the table, not the table itself, hence the extra dereference.
    const auto* table = *reinterpret_cast<const unsigned char* const*>(peb + kPebGdiTable);
    if (!table) return -1;
    int live = 0;
    // Live and free entries can be mixed, so the whole table is scanned. The type of entry 2, for
    // example, is at byte 2 * 24 + 14 = 62.
    for (size_t i = 0; i < kGdiEntries; ++i) live += table[i * kGdiEntrySize + kGdiTypeAt] != 0;
    return live;
}

BOOL CALLBACK countChild(HWND, LPARAM counted) {
    ++*reinterpret_cast<int*>(counted);
    return TRUE;
}

BOOL CALLBACK countWindow(HWND window, LPARAM counted) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<int*>(counted);
    // EnumChildWindows goes down to grandchildren by itself, so countChild must not enumerate
    // again or they would be counted twice.
    EnumChildWindows(window, countChild, counted);
    return TRUE;
}

int windows() {
    int counted = 0;
    EnumWindows(countWindow, LPARAM(&counted));
    // EnumWindows leaves out message-only windows; they are found one after another as children of
    // HWND_MESSAGE, each search starting behind the last hit.
    for (HWND window = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
         window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr))
        countWindow(window, LPARAM(&counted));
    return counted;
}

// Under Wine a handle is the lowest free slot, so the live ones lie below the first long
// run of free values. The system's list of every process's handles would count them too,
// but Wine 8's server has crashed inside that walk (a segfault reading past a process's
// handle table) while the parallel tests' processes came and went.
int kernelHandles() {
    if (DWORD counted = 0; GetProcessHandleCount(GetCurrentProcess(), &counted) && counted) return int(counted);
    int counted = 0;
    for (uintptr_t value = 4, freeRun = 0; freeRun < 4096; value += 4) {
        DWORD flags;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++counted;
            freeRun = 0;
        } else {
            ++freeRun;
        }
    }
    return counted;
}

}  // namespace

std::string ProcessObjects::text() const {
    return std::to_string(gdi) + " GDI objects, " + std::to_string(windows) + " windows, " +
           std::to_string(handles) + " handles";
}

// The values fill the struct by position, so they must follow its order: gdi, windows, handles.
ProcessObjects countProcessObjects() { return {gdiObjects(), windows(), kernelHandles()}; }

size_t committedPrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    // The call requires the structure's size in cb beforehand.
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}
