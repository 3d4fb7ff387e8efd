// The floating strip that shows the playing song while the main window is minimised:
// a borderless tool window whose background is a colour key, so that only its text is
// seen on the desktop. It runs on a thread of its own with its own message loop.
//
// The main thread sets the text, replaces the font, brush and pen and changes the
// settings the strip is drawn by (MA, MT, KA) while the status thread paints with them.
// All are handed over under a lock held only while they are copied, never across a
// window call (a call on the other thread's window waits for that thread, which may be
// waiting for the lock); the status thread never reads the settings record. Objects
// replaced while a paint may be drawing with them are deleted by that paint when it is
// done.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <vector>

// Where the strip stands: the main window it stands in for, the screen it stays on and
// its own size.
struct StripPlace {
    HWND mainWnd;
    SIZE screen;
    SIZE strip;
};

class MiniWindow {
public:
    MiniWindow();
    // Ends the status thread first, if it still runs.
    ~MiniWindow();
    MiniWindow(const MiniWindow&) = delete;
    MiniWindow& operator=(const MiniWindow&) = delete;

    // Main thread, start-up: 1 when the system has no layered windows. Returns once the
    // status thread has made its window, or has given up and ended.
    int startStatusWindow(const StripPlace& place);
    // Main thread, shutdown: asks the status thread to end and waits until it has, so
    // that nothing it uses is deleted under it.
    void endStatusThread();

    // Without a window every operation below does nothing.
    void createStatusFont();
    void releaseStatusFont();
    // Main thread: MA, MT and KA as the strip is placed and painted by from now on.
    void takeSettings();
    void setStatusText(const char* newText);
    // Flush left or right by the MA taken, and the window back onto the screen. Either
    // thread.
    void placeStatusText();
    // After MS changed, while the main window is minimised.
    void updateStatusVisibility();
    // Topmost and shown, without taking the activation.
    void showOnTop();
    // Hidden; the activation and the z-order stay.
    void hide();
    // The window's left and top edge into MX and MY.
    void storePosition();
    // The exit sequence's last word: the status thread stores the position and ends.
    // Nothing else closes the strip; the user's close request (Alt+F4) is refused.
    void close();

    HWND window = nullptr;
    HANDLE thread = nullptr;
    HFONT font = nullptr;
    char text[260] = {};
    int32_t textX = 0;
    int32_t textY = 0;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;

private:
    static DWORD WINAPI statusThreadMain(void* self);
    static LRESULT CALLBACK statusWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Status thread: 0 when the window is there.
    int createStatusWindow();
    void paint(HWND paintedWindow);
    // Puts the new objects in place of the old: those the caller may delete now are
    // returned; those a paint may be drawing with are left for that paint to delete.
    std::vector<HGDIOBJ> replaceObjects(HFONT newFont, HBRUSH newBrush, HPEN newPen);

    // What the status thread draws by, taken from the settings by the main thread.
    struct Look {
        bool flushRight;
        bool outlined;
        COLORREF colour;
    };

    // Set before the status thread starts, and read only after.
    StripPlace place_ = {};
    std::mutex lock_;
    Look look_ = {};
    bool painting_ = false;
    std::vector<HGDIOBJ> retired_;
    DWORD threadId_ = 0;
    HANDLE windowReady_ = nullptr;
    HMODULE user32_ = nullptr;
    BOOL(WINAPI* setLayeredWindowAttributes_)(HWND, COLORREF, BYTE, DWORD) = nullptr;
};

extern MiniWindow* miniWindow;

// How the paint puts the text on the strip; replaceable so that a test can see what was
// drawn.
extern BOOL(WINAPI* statusTextOut)(HDC dc, int x, int y, LPCSTR text, int length);
