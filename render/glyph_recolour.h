// The button glyphs hold two colours: the background RGB(0,255,128), drawn transparent,
// and the glyph, black (white in the set for white text). Recolouring turns the glyph
// into the text colour and, with the outline setting, rings it with the outline colour.
#pragma once

#include <windows.h>

constexpr COLORREF kGlyphBackground = RGB(0, 255, 128);

// Recolours glyph (of the given size, not selected into any DC) in place, for the text
// colour and outline setting in the settings. A glyph whose pixels cannot be read is
// left as it is.
void recolourGlyph(HDC dc, HBITMAP glyph, SIZE size);
