#include "player/own_tag_readers.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "formats/cp932.h"
#include "platform/file_reader.h"

namespace {

constexpr size_t kId3v2Window = 768, kRiffWindow = 512, kId3v1Size = 128;
constexpr int kNotUsable = 32;

// The file as the readers walk it: reads from a file pointer that each read moves on.
class SharedReadFile {
public:
    explicit SharedReadFile(const char* path) : file_(platform::FileReader::open(path, FILE_SHARE_READ)) {}

    bool isOpen() const { return file_ != nullptr; }
    // Up to size bytes; a short read at the end of the file is not a failure.
    bool read(void* out, DWORD size) {
        size_t got = 0;
        if (!file_->readAt(position_, out, size, got)) return false;
        position_ += got;
        return true;
    }
    // A file shorter than distance leaves the pointer where it is.
    void seekBeforeEnd(LONG distance) {
        uint64_t size = file_->size();
        if (uint64_t(distance) <= size) position_ = size - uint64_t(distance);
    }
    void close() { file_.reset(); }

private:
    std::unique_ptr<platform::FileReader> file_;
    uint64_t position_ = 0;
};

bool equalsAsciiIgnoringCase(const uint8_t* bytes, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        uint8_t b = bytes[i] >= 'a' && bytes[i] <= 'z' ? uint8_t(bytes[i] - 32) : bytes[i];
        if (b != uint8_t(text[i])) return false;
    }
    return true;
}

// The first position of the four identifier bytes anywhere in the window, or -1.
ptrdiff_t findIdentifier(const uint8_t* window, size_t size, const char* id) {
    for (size_t p = 0; p + 4 <= size; ++p) {
        if (std::memcmp(window + p, id, 4) == 0) return ptrdiff_t(p);
    }
    return -1;
}

uint8_t byteAt(const uint8_t* window, size_t size, size_t i) { return i < size ? window[i] : 0; }

// count bytes from window[start], never past the window, into a 128-byte field; a cut
// never splits a double-byte character.
void copyText(const uint8_t* window, size_t size, size_t start, size_t count, char (&field)[128]) {
    const size_t available = start < size ? size - start : 0;
    const char* text = reinterpret_cast<const char*>(window + (start < size ? start : size));
    const size_t n = formats::cp932CutLength(text, available, count < available ? count : available);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

void clearBlankTitle(TagRecord& tags) {
    if (isBlankText(tags.title)) std::memset(tags.title, 0, sizeof tags.title);
}

struct Field {
    const char* id;
    char (TagRecord::*text)[128];
    uint32_t flag;
};

constexpr Field id3v2Fields[] = {
    {"TIT2", &TagRecord::title, kFoundTitle},
    {"TPE1", &TagRecord::artist, kFoundArtist},
    {"TALB", &TagRecord::album, kFoundAlbum},
};

constexpr Field riffFields[] = {
    {"ISBJ", &TagRecord::title, 0},
    {"IENG", &TagRecord::artist, 0},
    {"IPRD", &TagRecord::album, 0},
};

}  // namespace

uint32_t readId3v2(const char* path, TagRecord& tags) {
    SharedReadFile file(path);
    if (!file.isOpen()) return 0;
    uint8_t magic[3] = {};
    if (!file.read(magic, sizeof magic) || !equalsAsciiIgnoringCase(magic, "ID3", 3)) return 0;
    uint8_t window[kId3v2Window] = {};
    if (!file.read(window, sizeof window)) return 0;
    file.close();

    uint32_t found = 0;
    for (const Field& f : id3v2Fields) {
        const ptrdiff_t p = findIdentifier(window, sizeof window, f.id);
        if (p < 0) continue;
        // Seven bits per byte whatever the tag's version, the bytes ORed in unmasked.
        uint32_t size = 0;
        for (size_t i = 4; i < 8; ++i) size = (size << 7) | byteAt(window, sizeof window, size_t(p) + i);
        if (size > 127) size = 127;
        // After the 10-byte frame header and the encoding byte, which is not looked at.
        copyText(window, sizeof window, size_t(p) + 11, size ? size - 1 : 0, tags.*f.text);
        found |= f.flag;
    }
    clearBlankTitle(tags);
    return found;
}

void readId3v1(const char* path, TagRecord& tags, uint32_t found) {
    SharedReadFile file(path);
    if (!file.isOpen()) return;
    uint8_t block[kId3v1Size] = {};
    file.seekBeforeEnd(kId3v1Size);
    if (!file.read(block, sizeof block)) return;
    file.close();
    if (std::memcmp(block, "TAG", 3) != 0) return;

    for (size_t i = 0; i < 3; ++i) {
        if (found & id3v2Fields[i].flag) continue;
        const uint8_t* text = block + 3 + 30 * i;
        size_t n = 30;
        while (n > 0 && text[n - 1] <= 0x20) --n;
        char (&field)[128] = tags.*id3v2Fields[i].text;
        std::memcpy(field, text, n);
        field[n] = '\0';
    }
    clearBlankTitle(tags);
}

int readRiffInfo(const char* path, TagRecord& tags) {
    SharedReadFile file(path);
    if (!file.isOpen()) return kNotUsable;
    uint8_t magic[4] = {};
    if (!file.read(magic, sizeof magic) || !equalsAsciiIgnoringCase(magic, "RIFF", 4)) return kNotUsable;
    uint8_t window[kRiffWindow] = {};
    file.seekBeforeEnd(kRiffWindow);
    if (!file.read(window, sizeof window)) return kNotUsable;
    file.close();
    if (findIdentifier(window, sizeof window, "LIST") < 0 || findIdentifier(window, sizeof window, "INFO") < 0) {
        return kNotUsable;
    }

    for (const Field& f : riffFields) {
        const ptrdiff_t p = findIdentifier(window, sizeof window, f.id);
        if (p < 0) continue;
        uint32_t size = 0;
        for (size_t i = 8; i-- > 4;) size = (size << 8) | byteAt(window, sizeof window, size_t(p) + i);
        if (size > 64) size = 64;
        copyText(window, sizeof window, size_t(p) + 8, size ? size - 1 : 0, tags.*f.text);
    }
    return 0;
}
