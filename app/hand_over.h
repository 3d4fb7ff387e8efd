// Files opened while the player runs: a second start of the program hands its
// arguments to the running one (WM_COPYDATA to its main window) before it ends. The
// running one takes them only from a window of another process of this same program
// file, and only in the form below: a full path per string, UTF-16 so that names the
// code page lacks arrive whole, each ended by a null, the list by an empty string.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Tags the data as this program's hand-over, in this form.
constexpr ULONG_PTR kHandOverTag = 0x51504631;  // "QPF1"
// More than a user selects in Explorer; a larger message is not ours.
constexpr size_t kHandOverMaxPaths = 4096;

// The data a second start sends: the arguments of a wide command line after its
// first, each made full against the current folder. Empty when there are none or
// none fits a path.
std::wstring handOverData(const wchar_t* commandLine);

// The second start's side: sends its arguments, if any, to the running player's main
// window. True when the running one took them.
bool handOverArguments(const wchar_t* commandLine);

// The paths of a hand-over's data, as code page paths that open them (a path no code
// page path opens stays, empty, so that it names nothing). False, paths empty, when
// the data is not in the form above.
bool handOverPaths(const COPYDATASTRUCT& data, std::vector<std::string>& paths);

// Whether sender is a window of another process started from this program's own file.
bool isOwnProgramWindow(HWND sender);

// The main window's answer to WM_COPYDATA: TRUE when the files were taken.
LRESULT onHandOver(HWND window, HWND sender, const COPYDATASTRUCT* data);
