#include "mixi/dummy_file.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kHeaderSize = 10;
constexpr size_t kFrameHeaderSize = 10;

void putBig32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (24 - 8 * i));
}

// Seven bits to a byte, the top bit clear: 300 becomes 00 00 02 2C.
void putSyncsafe32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t((value >> (21 - 7 * i)) & 0x7F);
}

// A text frame: encoding byte 0, the text, one terminating 0 byte.
size_t putFrame(uint8_t* out, const char* id, const char* text, size_t maxLength) {
    const size_t length = strnlen(text, maxLength);
    std::memcpy(out, id, 4);
    // Counts the encoding byte, text and final 0, not the frame header: "Song" stores 6 and takes
    // 16 bytes in all.
    putBig32(out + 4, uint32_t(length + 2));
    out[8] = out[9] = 0;
    out[kFrameHeaderSize] = 0;
    std::memcpy(out + kFrameHeaderSize + 1, text, length);
    out[kFrameHeaderSize + 1 + length] = 0;
    return kFrameHeaderSize + length + 2;
}

}  // namespace

size_t buildDummyTag(const TagRecord& tags, uint8_t (&out)[kDummyTagCapacity]) {
    std::memcpy(out, "ID3\x03\x00\x00", 6);
    size_t n = kHeaderSize;
    // With every text at its limit the tag takes 10 + 3 * 139 + 21 = 448 bytes, which out must
    // hold.
    n += putFrame(out + n, "TIT2", tags.title, 127);
    n += putFrame(out + n, "TPE1", tags.artist, 127);
    n += putFrame(out + n, "TALB", tags.album, 127);
    n += putFrame(out + n, "TRCK", tags.track, 9);
    // Filled in last, once the frames' total is known; it leaves out the tag's own header.
    putSyncsafe32(out + 6, uint32_t(n - kHeaderSize));
    return n;
}

bool writeDummyFile(const char* exeDir, const TagRecord& tags, char (&path)[260]) {
    if (isBlankText(tags.title)) return false;
    char built[sizeof path] = {};
    const int n = std::snprintf(built, sizeof built, "%s\\mixi_plugin\\mixi_dummy.mp3", exeDir);
    if (n < 0 || size_t(n) >= sizeof built) return false;
    // The plug-in may still be reading the path it was given: a path that stays the same
    // is never rewritten.
    if (std::strcmp(built, path) != 0) std::memcpy(path, built, sizeof path);

    uint8_t tag[kDummyTagCapacity];
    const size_t length = buildDummyTag(tags, tag);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, tag, DWORD(length), &written, nullptr) && written == length;
    return CloseHandle(file) && whole;
}
