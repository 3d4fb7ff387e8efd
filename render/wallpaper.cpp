// The back buffer: the wallpaper scaled once to the client size, from which every
// control over it copies its background 1:1; and the small volume icon.
#include "render/screen.h"

#include "platform/gdi.h"
#include "res/resource_ids.h"
#include "settings/settings.h"

namespace {

// The user's wallpaper when a search finds the file and it loads as a bitmap, scaled by
// the loader; otherwise the built-in one.
HBITMAP loadScaledWallpaper(HINSTANCE instance, const char* userPath, int width, int height) {
    WIN32_FIND_DATAA found;
    HANDLE search = userPath[0] ? FindFirstFileA(userPath, &found) : INVALID_HANDLE_VALUE;
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        HANDLE image = LoadImageA(nullptr, userPath, IMAGE_BITMAP, width, height, LR_LOADFROMFILE);
        if (image) return static_cast<HBITMAP>(image);
    }
    return static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(IDB_WALLPAPER), IMAGE_BITMAP, width, height, 0));
}

}  // namespace

void Screen::loadWallpaper(HINSTANCE instance) {
    HDC windowDc = GetDC(window);
    wallpaperDc = CreateCompatibleDC(windowDc);
    wallpaperBitmap = loadScaledWallpaper(instance, settings->WP, clientWidth, clientHeight);
    if (wallpaperDc && wallpaperBitmap) wallpaperDcOldBitmap = SelectObject(wallpaperDc, wallpaperBitmap);

    volumeIconDc = CreateCompatibleDC(windowDc);
    volumeIconBitmap =
        static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(IDB_VOLUME_ICON), IMAGE_BITMAP, 32, 32, 0));
    if (volumeIconDc && volumeIconBitmap) volumeIconDcOldBitmap = SelectObject(volumeIconDc, volumeIconBitmap);
    ReleaseDC(window, windowDc);
    buildButtonImages(instance);
}

void Screen::releaseWallpaper() {
    releaseButtonImages();
    releaseBitmapDc(wallpaperDc, wallpaperBitmap, wallpaperDcOldBitmap);
    releaseBitmapDc(volumeIconDc, volumeIconBitmap, volumeIconDcOldBitmap);
}
