/*
 * Brackets text drawing with a path: the first call swaps in brush and pen and opens it, the
 * second renders it and swaps the old objects back. The caller keeps the returned OutlineObjects
 * in between.
 */
#include "render/outlined_text.h"

namespace {

// Whether a path can hold the glyphs of the font selected in dc.
bool outlinesGlyphs(HDC dc) {
    TEXTMETRICA metrics;
    if (!GetTextMetricsA(dc, &metrics)) return false;
    return (metrics.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR)) != 0;
}

}  // namespace

OutlineObjects beginOutlinedText(HDC dc, HBRUSH fill, HPEN outline) {
    OutlineObjects replaced;
    // The empty result makes endOutlinedText do nothing.
    if (!outlinesGlyphs(dc)) return replaced;
    replaced.brush = SelectObject(dc, fill);
    replaced.pen = SelectObject(dc, outline);
    replaced.pathOpen = BeginPath(dc) != 0;
    return replaced;
}

void endOutlinedText(HDC dc, const OutlineObjects& replaced) {
    if (replaced.pathOpen) {
        EndPath(dc);
        StrokeAndFillPath(dc);
    }
    if (replaced.pen) SelectObject(dc, replaced.pen);
    if (replaced.brush) SelectObject(dc, replaced.brush);
}
