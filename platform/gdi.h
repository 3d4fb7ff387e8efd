// Release helpers for GDI handles: each checks for null, releases, and sets the field
// back to null, so a release may run on a partly built object and more than once.
#pragma once

#include <windows.h>

template <class Handle>
void releaseGdiObject(Handle& handle) {
    if (handle) {
        DeleteObject(handle);
        handle = nullptr;
    }
}

// Puts the DC's original bitmap back, then deletes the DC and the bitmap it held.
inline void releaseBitmapDc(HDC& dc, HBITMAP& bitmap, HGDIOBJ& originalBitmap) {
    if (dc && originalBitmap) SelectObject(dc, originalBitmap);
    originalBitmap = nullptr;
    if (dc) {
        DeleteDC(dc);
        dc = nullptr;
    }
    releaseGdiObject(bitmap);
}
