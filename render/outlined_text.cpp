/*
 * Turns the text drawn between the two calls into one outlined shape; brush and pen must stay
 * selected until StrokeAndFillPath has used them.
 */
#include "render/outlined_text.h"

OutlineObjects beginOutlinedText(HDC dc, HBRUSH fill, HPEN outline) {
    OutlineObjects replaced;
    replaced.brush = SelectObject(dc, fill);
    replaced.pen = SelectObject(dc, outline);
    BeginPath(dc);
    return replaced;
}

void endOutlinedText(HDC dc, const OutlineObjects& replaced) {
    EndPath(dc);
    StrokeAndFillPath(dc);
    if (replaced.pen) SelectObject(dc, replaced.pen);
    if (replaced.brush) SelectObject(dc, replaced.brush);
}
