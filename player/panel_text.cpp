/*
 * Lays the track's texts and the two play modes out as a column of label and value pairs and draws
 * them in one pass. A fixed table gives each pair's place in line heights and gaps, which the
 * screen's layout turns into pixels. The device context is set up once before the loop and
 * restored after it.
 */
#include "player/panel_text.h"

#include <cstring>

#include "render/screen.h"
#include "settings/settings.h"

namespace {

// A label line and its value line below it, at y0 + lines * L + gaps * G.
struct PanelGroup {
    // Counts of line heights and group gaps above the label. With a line height of 12 and a gap of
    // 4, {12, 5} puts the label at y0 + 164 and its value at y0 + 176. The step from 8 to 12
    // leaves two extra lines free below the track time.
    int lines, gaps;
    const char* label;
};

constexpr PanelGroup kGroups[] = {
    {0, 0, "[Music Name]"},         {2, 1, "[Artist Name]"}, {4, 2, "[File Type]"},
    {6, 3, "[Sampling/Bitrate]"},   {8, 4, "[Track Time]"},  {12, 5, "[Explorer PlayMode]"},
    {14, 6, "[PlayList PlayMode]"},
};

// The block's texts are NUL-terminated within their 64 bytes; never read past them.
constexpr size_t kTextCapacity = sizeof NowPlaying::titleText;

void drawLine(HDC dc, int x, int y, const char* text) {
    const size_t length = strnlen(text, kTextCapacity);
    if (length > 0) TextOutA(dc, x, y, text, int(length));
}

}  // namespace

const char* playModeText(int8_t mode) {
    if (mode & 1) return "REPEAT";
    if (mode & 2) return "1-REPEAT";
    if (mode & 4) return "RANDOM";
    return "NOTHING";
}

void drawPanelText(HDC dc, const NowPlaying& nowPlaying, HFONT panelFont, const Screen& screen) {
    const NowPlaying& n = nowPlaying;
    // In the order of kGroups, since the loop pairs the two by index; the static_assert checks the
    // counts, not the order.
    const char* values[] = {n.titleText, n.artistText, n.typeText, n.ratesText, n.lengthText,
                            playModeText(n.explorerMode), playModeText(n.playlistMode)};
    static_assert(sizeof values / sizeof values[0] == sizeof kGroups / sizeof kGroups[0], "one value per label");

    const HGDIOBJ previousFont = panelFont ? SelectObject(dc, panelFont) : nullptr;
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, settings ? settings->JA : 0);
    const bool outlined = screen.outlinesText();
    OutlineObjects replaced;
    if (outlined) replaced = screen.beginOutline(dc, false);

    const Layout& l = screen.layout();
    const int lineHeight = l.panelLineHeight;
    for (size_t i = 0; i < sizeof kGroups / sizeof kGroups[0]; ++i) {
        const int y = l.panelTextY + kGroups[i].lines * lineHeight + kGroups[i].gaps * l.panelGroupGap;
        drawLine(dc, l.panelTextX, y, kGroups[i].label);
        drawLine(dc, l.panelTextX, y + lineHeight, values[i]);
    }

    // Undone in reverse: the outline's objects leave the context before the earlier colour, mode
    // and font return.
    if (outlined) endOutlinedText(dc, replaced);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    if (previousFont) SelectObject(dc, previousFont);
}
