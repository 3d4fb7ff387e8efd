// The settings dialog at each of the three window sizes: the same controls in every
// size, each inside the tab's display area, none over another (a group box holds its
// controls whole), each text whole at the dialog's font; a picture of every page for
// people to look at.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/hotkeys.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "res/settings_dialog_ids.h"
#include "settings/settings_dialog.h"
#include "tests/ui/render_support.h"
#include "tests/ui/settings_dialog_driver.h"
#include "tests/ui/tray_support.h"
#include "tests/ui/ui_app.h"

namespace {

// One window size: the dialog template for it, the point size of its font and the version text it
// shows.
struct Size {
    const char* name;
    int host;
    int points;
    const char* version;
};
// The small size must stay first: its pages are gathered in the first pass, and those of the other
// sizes are compared with them.
constexpr Size sizes[] = {
    {"800x450", IDD_SETTINGS_SMALL, 9, "ver 2.1"},
    {"1280x720", IDD_SETTINGS_MEDIUM, 12, "ver 2.0"},
    {"1600x900", IDD_SETTINGS_LARGE, 16, "ver 2.0"},
};

std::string className(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string textOf(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The window's frame in the parent's client coordinates. Passing 2 maps the rectangle as its two
// corner points.
RECT rectIn(HWND window, HWND parent) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Shared edges count as inside, so a control may touch the border of its area.
bool holds(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The button types are numbers in the low bits, not separate flags, so they are masked out and
// compared whole.
LONG buttonType(HWND window) { return GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK; }

// The class is checked first, because the same style bits mean something else in other classes.
bool isGroupBox(HWND window) { return className(window) == "Button" && buttonType(window) == BS_GROUPBOX; }

// The controls of a dialog or page, the pages themselves left out.
std::vector<HWND> controlsOf(HWND parent) {
    std::vector<HWND> controls;
    // Going from sibling to sibling gives the direct children only, in their z-order; the controls
    // inside a page are not reached from the dialog.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // "#32770" is the system's class for dialogs, which the pages are too.
        if (className(child) != "#32770") controls.push_back(child);
    }
    return controls;
}

// The room the text needs in its control, as the control draws it: a check box or
// radio button draws its box and a gap before the text, a group box insets its title, a
// push button keeps its edge, a static text wraps and must not need more lines than it
// has room for.
SIZE roomNeeded(HWND control) {
    const std::string text = textOf(control);
    HDC dc = GetDC(control);
    // A fresh device context holds the system font, so the control's own font must be selected or
    // the text would be measured in the wrong one.
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    SIZE extent = {};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
    RECT client;
    GetClientRect(control, &client);
    // DT_CALCRECT draws nothing: it breaks the text at the client width and sets the bottom to the
    // height needed. A single word wider than the control pushes the right edge out, so that shows
    // up as well.
    RECT wrapped = {0, 0, client.right, 0};
    DrawTextA(dc, text.c_str(), -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    INT zero = 0;
    GetCharWidth32A(dc, '0', '0', &zero);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);

    // Static controls leave before the switch, as their style bits are not button types. The
    // default case takes push buttons and any other control with a text.
    if (className(control) == "Static") return {wrapped.right, wrapped.bottom};
    switch (buttonType(control)) {
    case BS_GROUPBOX:
        return {extent.cx + 2 * metrics.tmAveCharWidth, extent.cy};
    case BS_AUTOCHECKBOX:
    case BS_AUTORADIOBUTTON:
        // A text 60 wide, with a check mark of 15 and a zero of 6, needs 60 + 15 + 3 = 78.
        return {extent.cx + GetSystemMetrics(SM_CXMENUCHECK) + zero / 2, extent.cy};
    default:
        return {extent.cx + 2 * (GetSystemMetrics(SM_CXEDGE) + 1), extent.cy + 2 * GetSystemMetrics(SM_CYEDGE)};
    }
}

// What is wrong with the arrangement of parent's controls within area, one line each.
std::vector<std::string> layoutFaults(HWND parent, const RECT& area) {
    // The area must be in the parent's client coordinates, like the rectangles it is compared
    // with. An empty result means no faults.
    std::vector<std::string> faults;
    const std::vector<HWND> controls = controlsOf(parent);
    for (size_t i = 0; i < controls.size(); ++i) {
        const std::string name = "'" + textOf(controls[i]) + "' (" + std::to_string(GetDlgCtrlID(controls[i])) + ")";
        const RECT r = rectIn(controls[i], parent);
        if (!holds(area, r)) faults.push_back(name + " lies outside its page");
        if (!textOf(controls[i]).empty()) {
            const SIZE need = roomNeeded(controls[i]);
            RECT client;
            GetClientRect(controls[i], &client);
            // The client area counts here, not the frame, because a border takes room from the
            // text.
            if (need.cx > client.right || need.cy > client.bottom) {
                faults.push_back(name + " needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) +
                                 " and has " + std::to_string(client.right) + "x" + std::to_string(client.bottom));
            }
        }
        // Starting at i + 1 looks at each pair once and never at a control with itself.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const RECT s = rectIn(controls[j], parent);
            RECT common;
            // Controls that only touch have an empty intersection and pass.
            if (!IntersectRect(&common, &r, &s)) continue;
            // A group box may lie over a control only if it holds it whole; one that cuts through
            // a control is still reported. Either of the two can be the box, as the z-order does
            // not say which comes first.
            if ((isGroupBox(controls[i]) && holds(r, s)) || (isGroupBox(controls[j]) && holds(s, r))) continue;
            faults.push_back(name + " overlaps '" + textOf(controls[j]) + "'");
        }
    }
    return faults;
}

// A page's controls as text: class, id and style of each; its static texts joined, since
// the sizes may break the lines differently.
std::vector<std::string> contentsOf(HWND page) {
    std::vector<std::string> contents;
    std::string statics;
    for (HWND control : controlsOf(page)) {
        if (className(control) == "Static") {
            // Joined without a separator, so "abc" and "def" in one size equal "abcdef" in
            // another.
            statics += textOf(control);
            continue;
        }
        // Visible and disabled are states that can change while the dialog runs, so they are left
        // out of the comparison.
        const LONG style = GetWindowLongA(control, GWL_STYLE) & ~(WS_VISIBLE | WS_DISABLED);
        contents.push_back(className(control) + " " + std::to_string(GetDlgCtrlID(control)) + " " +
                           std::to_string(style) + " " + textOf(control));
    }
    // Added even when empty, so the static texts are always the last entry; the test relies on
    // this when it reads the version with back().
    contents.push_back(statics);
    return contents;
}

LOGFONTA fontOf(HWND window) {
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

void savePicture(HWND dialog, const std::string& name) {
    // Pictures are saved only when this variable names a folder; otherwise the test runs without
    // them.
    const char* folder = std::getenv("QP_SCREENSHOTS");
    if (!folder) return;
    CreateDirectoryA(folder, nullptr);
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // RDW_UPDATENOW has the dialog and its children painted before the call returns, so the
    // picture does not catch them half drawn.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(Snapshot(dialog, true).save(std::string(folder) + "\\settings_" + name + ".bmp"));
}

TEST(SettingsDialogLayout, EveryPageOfEverySizeShowsItsControlsWhole) {
    TempFolder folder;
    UiApp app(folder.path());
    ASSERT_EQ(app.result(), 0);
    // The layout is shared by the whole program, so the size it started with is put back at the
    // end.
    const int startedWith = layout.settingsDialogId;
    std::vector<std::string> smallContents[settingsPageCount];
    // Every hotkey's combination held elsewhere, so that the keyboard page shows each
    // mark of a taken one: Shift+Ctrl+Alt+F13 to F19.
    std::vector<std::unique_ptr<OtherProgramsHotkey>> held;
    uint16_t* words[] = {&settings->H1, &settings->H2, &settings->H3, &settings->H4,
                         &settings->H5, &settings->H6, &settings->H7};
    // The order matters: the program lets go of its own hotkeys, the seven combinations are taken,
    // and only then does it register again, now finding each of them held.
    unregisterHotkeys(mainWindow->mainWnd);
    for (int i = 0; i < 7; ++i) {
        // The high byte holds the modifiers and the low byte the key: F13 is 0x7C, which gives
        // 0x077C, and F19 gives 0x0782.
        held.push_back(std::make_unique<OtherProgramsHotkey>(MOD_SHIFT | MOD_CONTROL | MOD_ALT, VK_F13 + i));
        *words[i] = uint16_t(0x0700 | (VK_F13 + i));
    }
    registerHotkeys(mainWindow->mainWnd);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        layout.settingsDialogId = size.host;
        ASSERT_TRUE(withSettingsDialog([&](HWND dialog) {
            const LOGFONTA font = fontOf(dialog);
            // Points become pixels, negative for character height: at 96 dpi, 9 points give -12,
            // 12 give -16 and 16 give -21, as MulDiv rounds 21.33.
            EXPECT_EQ(font.lfHeight, -MulDiv(size.points, dpi, 72));
            EXPECT_STREQ(font.lfFaceName, "ＭＳ Ｐゴシック");
            EXPECT_EQ(textOf(dialog), "設定");
            EXPECT_EQ(textOf(GetDlgItem(dialog, IDOK)), "OK");
            EXPECT_EQ(textOf(GetDlgItem(dialog, IDCANCEL)), "ｷｬﾝｾﾙ");
            EXPECT_EQ(className(GetDlgItem(dialog, IDC_SETTINGS_TABS)), "SysTabControl32");
            EXPECT_EQ(contentsOf(dialog).back(), std::string("MusicPlayer「Velmora」\n") + size.version);

            RECT frame;
            GetWindowRect(dialog, &frame);
            EXPECT_EQ(frame.left, (mainWindow->screenWidth - (frame.right - frame.left)) / 2) << "centred";
            EXPECT_EQ(frame.top, (mainWindow->screenHeight - (frame.bottom - frame.top)) / 2);
            RECT client;
            GetClientRect(dialog, &client);
            for (const std::string& fault : layoutFaults(dialog, client)) ADD_FAILURE() << "dialog: " << fault;

            HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
            RECT display;
            // The message turns the tab control's client rectangle into the part left for a page.
            // It is then mapped to the dialog's coordinates, in which the pages are measured
            // below.
            GetClientRect(tabs, &display);
            SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
            MapWindowPoints(tabs, dialog, reinterpret_cast<POINT*>(&display), 2);
            for (int i = 0; i < settingsPageCount; ++i) {
                SCOPED_TRACE("page " + std::to_string(i));
                HWND page = showTab(dialog, i);
                ASSERT_NE(page, nullptr);
                EXPECT_TRUE(holds(display, rectIn(page, dialog)));
                EXPECT_EQ(fontOf(page).lfHeight, font.lfHeight);
                if (i == KeyboardPage) {
                    char mark[16] = {};
                    GetDlgItemTextA(page, IDC_TAKEN_MINIMISE, mark, sizeof mark);
                    EXPECT_STREQ(mark, "使用中");
                }
                RECT area;
                GetClientRect(page, &area);
                for (const std::string& fault : layoutFaults(page, area)) ADD_FAILURE() << fault;
                // The first pass only gathers; the later ones must find the same controls, styles
                // and texts on the page of the same number.
                if (size.host == IDD_SETTINGS_SMALL) {
                    smallContents[i] = contentsOf(page);
                } else {
                    EXPECT_EQ(contentsOf(page), smallContents[i]);
                }
                savePicture(dialog, std::string(size.name) + "_" + std::to_string(i));
            }
            pressCancel(dialog);
        }));
    }
    layout.settingsDialogId = startedWith;
}

}  // namespace
