#include "formats/id3v1.h"

namespace formats {
namespace {

// A field ends at its first NUL; writers pad with NULs or spaces.
std::string field(ByteView block, size_t offset, size_t length) {
    ByteView bytes = block.sub(offset, length);
    size_t end = 0;
    while (end < bytes.size() && bytes.data()[end] != 0) ++end;
    while (end > 0 && bytes.data()[end - 1] == ' ') --end;
    return std::string(reinterpret_cast<const char*>(bytes.data()), end);
}

}  // namespace

bool readId3v1Tag(ByteView block, Id3v1Tag& out) {
    if (block.size() != kId3v1Size || !block.startsWith(0, "TAG")) return false;
    Id3v1Tag tag;
    tag.title = field(block, 3, 30);
    tag.artist = field(block, 33, 30);
    tag.album = field(block, 63, 30);
    tag.year = field(block, 93, 4);
    // Version 1.1 gives the comment's last two bytes to a NUL and the track number.
    const uint8_t* comment = block.data() + 97;
    bool v11 = comment[28] == 0 && comment[29] != 0;
    tag.comment = field(block, 97, v11 ? 28 : 30);
    tag.track = v11 ? comment[29] : 0;
    tag.genre = block.data()[127];
    out = std::move(tag);
    return true;
}

bool readId3v1Tag(ByteSource& source, Id3v1Tag& out) {
    if (source.size() < kId3v1Size) return false;
    std::vector<uint8_t> bytes;
    return readId3v1Tag(source.readInto(source.size() - kId3v1Size, kId3v1Size, bytes), out);
}

}  // namespace formats
