// The main thread's loop over windows shaped like the program's: an invisible owner, the
// main window it owns, and a child of the main window with timers of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/message_loop.h"

namespace {

// Runs the program's message loop over three small windows and checks what it delivers and when it
// ends. In the first test a child's timer, a thread timer and a message posted to the owner each
// set a flag in arrivals, and the last to come posts the quit request. In the second the main
// window destroys itself, with or without a quit request. The window procedures share arrivals and
// quitOnDestroy with the tests, which set them before the loop runs.
constexpr UINT kOwnerNote = WM_APP + 1;
constexpr UINT_PTR kDeadlineTimer = 99;

struct Arrivals {
    bool childTimer = false;
    bool threadTimer = false;
    bool ownerNote = false;
    bool deadline = false;
    // The deadline is left out, since it marks a loop that failed to deliver the others.
    bool all() const { return childTimer && threadTimer && ownerNote; }
};
Arrivals arrivals;
// What the main window does when it is destroyed: post this quit code, or none (-1).
int quitOnDestroy = -1;

void quitWhenAllArrived() {
    if (arrivals.all()) PostQuitMessage(7);
}

void CALLBACK childTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    arrivals.childTimer = true;
    quitWhenAllArrived();
}

void CALLBACK threadTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer without a window is killed by the id the system gave it, which arrives here as id.
    KillTimer(nullptr, id);
    arrivals.threadTimer = true;
    quitWhenAllArrived();
}

LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kOwnerNote) {
        arrivals.ownerNote = true;
        quitWhenAllArrived();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Its own timer arrives whatever the loop takes: the deadline of a loop that starves
// the others.
LRESULT CALLBACK mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kDeadlineTimer) {
        arrivals.deadline = true;
        // WM_DESTROY reaches this procedure again before DestroyWindow returns, so any quit
        // request is already posted when the loop next looks.
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY && quitOnDestroy >= 0) PostQuitMessage(quitOnDestroy);
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Windows {
    HWND owner, main, child;
};

Windows makeWindows() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA owner = {};
    owner.lpfnWndProc = ownerProc;
    owner.hInstance = instance;
    owner.lpszClassName = "LOOP_TEST_OWNER";
    // On later calls the class already exists and this registration fails harmlessly; the windows
    // are created by class name.
    RegisterClassA(&owner);
    WNDCLASSA main = owner;
    main.lpfnWndProc = mainProc;
    main.lpszClassName = "LOOP_TEST_MAIN";
    RegisterClassA(&main);
    Windows w = {};
    w.owner = CreateWindowExA(0, "LOOP_TEST_OWNER", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    // Without WS_CHILD the window passed as parent becomes the owner, so a loop taking only the
    // main window's and its children's messages would miss the owner's.
    w.main = CreateWindowExA(0, "LOOP_TEST_MAIN", "", WS_CAPTION, 0, 0, 200, 100, w.owner, nullptr, instance,
                             nullptr);
    w.child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, w.main, nullptr, instance,
                              nullptr);
    return w;
}

TEST(MessageLoop, ChildTimersOwnerMessagesAndThreadMessagesArrive) {
    arrivals = {};
    const Windows w = makeWindows();
    ASSERT_TRUE(w.owner && w.main && w.child);
    SetTimer(w.child, 1, 50, childTimerProc);
    SetTimer(nullptr, 0, 50, threadTimerProc);
    PostMessageA(w.owner, kOwnerNote, 0, 0);
    // With no timer procedure, WM_TIMER goes to mainProc, which ends a starved loop after 5
    // seconds instead of letting it hang.
    SetTimer(w.main, kDeadlineTimer, 5000, nullptr);

    EXPECT_EQ(runMessageLoop(w.main), 7) << "the quit request's code";
    EXPECT_TRUE(arrivals.childTimer) << "the child window's timer";
    EXPECT_TRUE(arrivals.threadTimer) << "the thread's timer";
    EXPECT_TRUE(arrivals.ownerNote) << "the owner window's posted message";
    EXPECT_FALSE(arrivals.deadline);
    // With quitOnDestroy at -1 this leaves no quit request in the thread's queue for a later loop.
    DestroyWindow(w.main);
    DestroyWindow(w.owner);
}

TEST(MessageLoop, EndsWhenTheMainWindowIsGoneWithTheQuitRequestsCode) {
    struct Case {
        const char* name;
        int quit;
        int exitCode;
    };
    // Without a quit request the loop must notice the missing window itself and return 0; with
    // PostQuitMessage(3) it must still return 3.
    const Case cases[] = {{"no quit request", -1, 0}, {"a quit request as it went", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrivals = {};
        quitOnDestroy = c.quit;
        const Windows w = makeWindows();
        ASSERT_TRUE(w.main);
        SetTimer(w.main, kDeadlineTimer, 100, nullptr);
        EXPECT_EQ(runMessageLoop(w.main), c.exitCode);
        EXPECT_TRUE(arrivals.deadline);
        EXPECT_FALSE(IsWindow(w.main));
        DestroyWindow(w.owner);
    }
}

}  // namespace
