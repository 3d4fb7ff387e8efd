// The list view draws the row's text itself between the item's pre-paint and post-paint
// stages; a path opened at pre-paint therefore receives that text, and post-paint
// outlines it.
#include "render/list_item_draw.h"

#include "render/screen.h"
#include "settings/settings.h"

namespace {

constexpr COLORREF kPlayingText = RGB(255, 0, 0);

// Per list: what the outline's brush and pen replaced in the list's DC while a row's
// path is open; empty otherwise.
OutlineObjects openRows[2];

bool isSelected(HWND view, int row) { return ListView_GetItemState(view, row, LVIS_SELECTED) & LVIS_SELECTED; }

LRESULT prepaintItem(int list, NMLVCUSTOMDRAW* draw, const Screen& screen, PlayingRow playingRow) {
    const int row = int(draw->nmcd.dwItemSpec);
    const bool playing = playingRow.isPlaying && playingRow.isPlaying(playingRow.owner, list, row);
    draw->clrText = playing ? kPlayingText : settings->JA;
    if (!screen.outlinesText() || isSelected(draw->nmcd.hdr.hwndFrom, row)) {
        return playing ? CDRF_NEWFONT : CDRF_DODEFAULT;
    }
    openRows[list - 1] = screen.beginOutline(draw->nmcd.hdc, playing);
    return CDRF_NOTIFYPOSTPAINT;
}

void postpaintItem(int list, NMLVCUSTOMDRAW* draw) {
    OutlineObjects& open = openRows[list - 1];
    // Only a row whose pre-paint opened a path has one to close.
    if (!open.brush && !open.pen) return;
    endOutlinedText(draw->nmcd.hdc, open);
    open = OutlineObjects();
}

}  // namespace

LRESULT drawListItem(int list, NMLVCUSTOMDRAW* draw, const Screen& screen, PlayingRow playingRow) {
    if ((list != 1 && list != 2) || !settings) return CDRF_DODEFAULT;
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return prepaintItem(list, draw, screen, playingRow);
    case CDDS_ITEMPOSTPAINT:
        postpaintItem(list, draw);
        return CDRF_DODEFAULT;
    }
    return CDRF_DODEFAULT;
}
