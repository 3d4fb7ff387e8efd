// The program's icon in the notification area. The main window has no taskbar button:
// the icon is how the user finds it again, so the program does not run without it.
#pragma once

#include <windows.h>
#include <shellapi.h>

// The icon's notification to the main window; lParam is the mouse message.
constexpr UINT kTrayMessage = WM_USER + 20;

// Asks the shell until it answers: a shell that times out is asked again, without end.
// False when it refused with any other error. The icon comes with the program's name as
// its tip, then the song's when one plays.
bool addTrayIcon(HWND mainWnd, HICON icon);
// After "TaskbarCreated": the same rounds; a refusal ends the program (the main window
// is destroyed, which runs the exit sequence).
void readdTrayIcon(HWND mainWnd, HICON icon);
// After the message loop, so that no icon of a gone program stays behind.
void removeTrayIcon(HWND mainWnd);
void onTrayNotify(HWND mainWnd, LPARAM mouseMessage);

// The tip names the playing song; null gives the program's name back. Cut to what the
// shell takes: 127 bytes, or 63 from a shell of the first version.
void showTrayTip(HWND mainWnd, const char* songTip);

// The shell's own call; replaceable so that a test can stand in for a busy shell.
extern BOOL(WINAPI* shellNotifyIcon)(DWORD message, PNOTIFYICONDATAA data);
