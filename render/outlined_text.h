// Outlined text: text drawn into an open path, which is then stroked with the outline
// pen (the glyphs' edges) and filled with a brush of the text colour. Bitmaps drawn
// while the path is open are not part of it and appear at once.
#pragma once

#include <windows.h>

// What the brush and pen replaced, to be put back when the path is closed.
struct OutlineObjects {
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
};

// Selects the brush and pen and opens a path in dc.
OutlineObjects beginOutlinedText(HDC dc, HBRUSH fill, HPEN outline);
// Closes the path, strokes and fills it, and selects the replaced objects back.
void endOutlinedText(HDC dc, const OutlineObjects& replaced);
