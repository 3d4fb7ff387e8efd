#include "app/message_loop.h"

int runMessageLoop(HWND mainWnd) {
    MSG message = {};
    for (;;) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) return int(message.wParam);
        if (got < 0) return 0;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (!IsWindow(mainWnd)) {
            // A quit request posted as the window went still gives the exit code.
            return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) ? int(message.wParam) : 0;
        }
    }
}
