// A raster font for the drawing tests: one of Wine's own bitmap fonts (from the
// distribution's fonts-wine package), which this Wine does not load by itself, added
// for this process only. A path cannot hold its glyphs.
#pragma once

// Its face; with the Shift-JIS character set the font mapper picks the raster font.
constexpr char kRasterFace[] = "System";

// False when the font file is not there.
bool addRasterFont();
