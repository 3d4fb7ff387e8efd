#include "miniwin/mini_window.h"

#include <cstring>
#include <initializer_list>

#include "formats/cp932.h"
#include "miniwin/status_placement.h"
#include "platform/entry_point.h"
#include "platform/popup_menu.h"
#include "render/outlined_text.h"
#include "res/resource_ids.h"
#include "settings/settings.h"

MiniWindow* miniWindow = nullptr;
BOOL(WINAPI* statusTextOut)(HDC dc, int x, int y, LPCSTR text, int length) = TextOutA;

namespace {

constexpr char kStatusClass[] = "MUSIC_MINIWIN";
// Every pixel of this colour is invisible and lets the mouse through.
constexpr COLORREF kColourKey = 0x606060;

// Waits for a kernel object while still answering what other threads send this one:
// the status thread may be waiting for the main window just then. True once signalled.
bool waitAnswering(HANDLE object, DWORD timeoutMs = INFINITE) {
    for (;;) {
        // The first value means the object is signalled, the next one that a sent message waits;
        // anything else, such as a timeout, ends the wait as false. The timeout starts anew after
        // each sent message.
        const DWORD woken = MsgWaitForMultipleObjects(1, &object, FALSE, timeoutMs, QS_SENDMESSAGE);
        if (woken != WAIT_OBJECT_0 + 1) return woken == WAIT_OBJECT_0;
        MSG message;
        // Peeking is what delivers the sent messages, inside the call. Nothing is removed and the
        // filter leaves posted messages queued for the main loop.
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

void deleteAll(const std::vector<HGDIOBJ>& objects) {
    for (HGDIOBJ object : objects) DeleteObject(object);
}

HINSTANCE mainInstance(HWND main) {
    return main ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(main, GWLP_HINSTANCE)) : GetModuleHandleA(nullptr);
}

}  // namespace

MiniWindow::MiniWindow() = default;

// The thread goes first: it paints with the objects, signals the event and calls through a pointer
// into user32_, all released below.
MiniWindow::~MiniWindow() {
    endStatusThread();
    releaseStatusFont();
    if (thread) CloseHandle(thread);
    if (windowReady_) CloseHandle(windowReady_);
    if (user32_) FreeLibrary(user32_);
}

int MiniWindow::startStatusWindow(const StripPlace& place) {
    place_ = place;
    user32_ = LoadLibraryA("user32.dll");
    if (!user32_) return 1;
    setLayeredWindowAttributes_ =
        entryPoint<decltype(setLayeredWindowAttributes_)>(user32_, "SetLayeredWindowAttributes");
    if (!setLayeredWindowAttributes_) return 1;
    windowReady_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!windowReady_) return 1;
    thread = CreateThread(nullptr, 0, statusThreadMain, this, 0, &threadId_);
    // The program runs on without a status window when the thread cannot run.
    if (thread) waitAnswering(windowReady_);
    return 0;
}

void MiniWindow::endStatusThread() {
    if (!thread) return;
    // A modal loop of the system (a menu, a drag) may end on a quit request without
    // passing it on: ask until the thread's own loop has it.
    while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        waitAnswering(thread, 200);
    }
    // The window went with its thread; null turns later calls into no-ops instead of using a dead
    // handle.
    window = nullptr;
}

DWORD WINAPI MiniWindow::statusThreadMain(void* self) {
    MiniWindow& w = *static_cast<MiniWindow*>(self);
    const int made = w.createStatusWindow();
    // Signalled on failure as well, or startStatusWindow would wait for ever.
    SetEvent(w.windowReady_);
    if (made != 0) return 0;
    MSG message;
    // Ends on WM_QUIT (0) and on an error (-1) alike.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Only the thread that made a window can destroy it. This sends a real WM_DESTROY, so the
    // position is stored even when the loop ended on a bare quit request.
    DestroyWindow(w.window);
    return 0;
}

int MiniWindow::createStatusWindow() {
    const HINSTANCE instance = mainInstance(place_.mainWnd);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = statusWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    // The class owns its brush: unregistering the class deletes it.
    wc.hbrBackground = CreateSolidBrush(kColourKey);
    wc.lpszClassName = kStatusClass;
    if (!RegisterClassExA(&wc)) {
        if (wc.hbrBackground) DeleteObject(wc.hbrBackground);
        return 1;
    }
    // At MX, MY unchecked: it comes onto the screen when it first moves or its text changes.
    HWND made = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kStatusClass, "", WS_POPUP, settings->MX,
                                settings->MY, place_.strip.cx, place_.strip.cy, nullptr, nullptr, instance, this);
    if (!made) return 1;
    setLayeredWindowAttributes_(made, kColourKey, 0, LWA_COLORKEY);
    window = made;
    // The main thread waits for this start: the record holds still.
    takeSettings();
    createStatusFont();
    return 0;
}

// The painting_ test and the exchange share one hold of the lock, so each old object has exactly
// one owner: the caller or the running paint. During a paint, three old objects go to retired_ and
// the caller gets an empty list.
std::vector<HGDIOBJ> MiniWindow::replaceObjects(HFONT newFont, HBRUSH newBrush, HPEN newPen) {
    std::vector<HGDIOBJ> old;
    std::lock_guard<std::mutex> hold(lock_);
    for (HGDIOBJ object : {HGDIOBJ(font), HGDIOBJ(brush), HGDIOBJ(pen)}) {
        if (object) old.push_back(object);
    }
    font = newFont;
    brush = newBrush;
    pen = newPen;
    if (painting_) {
        retired_.insert(retired_.end(), old.begin(), old.end());
        old.clear();
    }
    return old;
}

void MiniWindow::createStatusFont() {
    if (!window) return;
    LOGFONTA logFont;
    settings->buildStatusFont(&logFont);
    const COLORREF colour = settings->KA;
    HFONT newFont = CreateFontIndirectA(&logFont);
    HBRUSH newBrush = CreateSolidBrush(colour);
    // White text gets a black outline, any other colour a near-white one.
    HPEN newPen = CreatePen(PS_SOLID, 1, colour == 0xFFFFFF ? 0x000000 : 0xF0F0F0);
    // The new objects are made before the lock is taken and the old ones deleted after it is
    // released.
    deleteAll(replaceObjects(newFont, newBrush, newPen));
}

void MiniWindow::releaseStatusFont() { deleteAll(replaceObjects(nullptr, nullptr, nullptr)); }

void MiniWindow::takeSettings() {
    const Look taken = {settings->MA == 1, settings->MT != 0, settings->KA};
    std::lock_guard<std::mutex> hold(lock_);
    look_ = taken;
}

void MiniWindow::setStatusText(const char* newText) {
    if (!window) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        formats::cp932CopyCut(text, sizeof text, newText ? newText : "", newText ? std::strlen(newText) : 0);
    }
    // Outside the block above, because placeStatusText takes lock_ itself and the mutex is not
    // recursive.
    placeStatusText();
    // TRUE erases the strip to the key colour first; otherwise the old text would show behind the
    // new.
    InvalidateRect(window, nullptr, TRUE);
}

void MiniWindow::placeStatusText() {
    if (!window) return;
    bool flushRight;
    {
        std::lock_guard<std::mutex> hold(lock_);
        flushRight = look_.flushRight;
    }
    // A memory DC of the screen measures like the window's own, and asks no other thread.
    HDC measuring = flushRight ? CreateCompatibleDC(nullptr) : nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        SIZE extent = {0, 0};
        if (measuring) {
            const HGDIOBJ previous = font ? SelectObject(measuring, font) : nullptr;
            GetTextExtentPoint32A(measuring, text, int(std::strlen(text)), &extent);
            if (previous) SelectObject(measuring, previous);
        }
        textX = statusTextX(flushRight, place_.strip.cx, extent);
    }
    if (measuring) DeleteDC(measuring);

    RECT r;
    if (!GetWindowRect(window, &r)) return;
    const POINT to = keepStatusOnScreen(flushRight, {r.left, r.top}, place_.screen, place_.strip);
    if (to.x != r.left || to.y != r.top) {
        SetWindowPos(window, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
}

void MiniWindow::updateStatusVisibility() {
    if (!window || !place_.mainWnd || !IsIconic(place_.mainWnd)) return;
    if (settings->MS == 1) {
        showOnTop();
    } else {
        hide();
    }
}

void MiniWindow::showOnTop() {
    if (!window) return;
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void MiniWindow::hide() {
    if (!window) return;
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

void MiniWindow::storePosition() {
    RECT r;
    if (!window || !GetWindowRect(window, &r)) return;
    settings->MX = r.left;
    settings->MY = r.top;
}

void MiniWindow::close() {
    // Posted as an ordinary message, so the caller does not wait. The handler stores the position
    // and ends the loop; the window itself is destroyed after that.
    if (window) PostMessageA(window, WM_DESTROY, 0, 0);
}

void MiniWindow::paint(HWND painted) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(painted, &ps);
    char shown[sizeof text];
    int32_t x, y;
    HFONT shownFont;
    HBRUSH fill;
    HPEN outline;
    Look look;
    {
        std::lock_guard<std::mutex> hold(lock_);
        look = look_;
        std::memcpy(shown, text, sizeof text);
        x = textX;
        y = textY;
        shownFont = font;
        fill = brush;
        outline = pen;
        painting_ = true;
    }

    const HGDIOBJ previousFont = shownFont ? SelectObject(dc, shownFont) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, look.colour);
    // Without both objects the path would be stroked and filled in the DC's stock colours.
    const bool outlined = look.outlined && fill && outline;
    OutlineObjects replaced;
    if (outlined) replaced = beginOutlinedText(dc, fill, outline);
    statusTextOut(dc, x, y, shown, int(std::strlen(shown)));
    if (outlined) endOutlinedText(dc, replaced);
    if (previousFont) SelectObject(dc, previousFont);

    std::vector<HGDIOBJ> done;
    {
        std::lock_guard<std::mutex> hold(lock_);
        painting_ = false;
        done.swap(retired_);
    }
    deleteAll(done);
    EndPaint(painted, &ps);
}

LRESULT CALLBACK MiniWindow::statusWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    MiniWindow* self = reinterpret_cast<MiniWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CLOSE:
        // The handle stays in use until the exit sequence ends the strip.
        return 0;
    case WM_DESTROY:
        self->storePosition();
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        self->placeStatusText();
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        self->paint(hwnd);
        return 0;
    case WM_NCHITTEST:
        // Any point drags the window like a title bar.
        return HTCAPTION;
    case WM_NCMOUSEMOVE:
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        return 0;
    case WM_NCRBUTTONDOWN:
        // The default handling of a press on a title bar waits for the release itself and
        // never passes it on: the menu would not open.
        return 0;
    case WM_NCRBUTTONUP:
        showMenuAtCursor(hwnd, IDM_STATUS, TPM_RIGHTALIGN | TPM_BOTTOMALIGN);
        return 0;
    case WM_COMMAND:
        if (!self->place_.mainWnd) return 0;
        if (LOWORD(wParam) == IDC_EXIT) PostMessageA(self->place_.mainWnd, WM_DESTROY, 0, 0);
        if (LOWORD(wParam) == IDC_RESTORE_WINDOW) {
            self->hide();
            ShowWindow(self->place_.mainWnd, SW_RESTORE);
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
