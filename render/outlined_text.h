// Outlined text: text drawn into an open path, which is then stroked with the outline
// pen (the glyphs' edges) and filled with a brush of the text colour. Bitmaps drawn
// while the path is open are not part of it and appear at once.
//
// A path holds the glyphs of outline fonts only (TrueType, OpenType, vector): a raster
// font's text would leave it empty and vanish, so such text is drawn plainly instead.
#pragma once

#include <windows.h>

// What the brush and pen replaced, to be put back when the path is closed; nothing
// when no path was opened.
struct OutlineObjects {
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    bool pathOpen = false;
};

// With a font selected in dc whose glyphs a path holds: selects the brush and pen and
// opens a path in dc. Otherwise nothing, and the text is drawn plainly.
OutlineObjects beginOutlinedText(HDC dc, HBRUSH fill, HPEN outline);
// Closes the path, strokes and fills it, and selects the replaced objects back.
void endOutlinedText(HDC dc, const OutlineObjects& replaced);
