/*
 * Adds the font at the first call and remembers the outcome.
 */
#include "tests/ui/raster_fonts.h"

#include <windows.h>

bool addRasterFont() {
    static const bool added =
        AddFontResourceExA("Z:\\usr\\share\\wine\\fonts\\jvgasys.fon", FR_PRIVATE, nullptr) > 0;
    return added;
}
