/*
 * One offset walks the length-prefixed strings and moves on only past whole ones, so a truncated
 * list keeps its earlier entries, which lookup then scans in stored order.
 */
#include "formats/vorbis_comment.h"

#include <cstring>

namespace formats {

bool parseVorbisComments(ByteView bytes, VorbisComments& out, size_t* used) {
    out = VorbisComments();
    if (used) *used = 0;
    uint32_t vendorLength = 0;
    if (!bytes.u32le(0, vendorLength) || !bytes.has(4, vendorLength)) return false;
    out.vendor.assign(reinterpret_cast<const char*>(bytes.data()) + 4, vendorLength);
    size_t at = 4 + size_t(vendorLength);
    if (used) *used = at;
    uint32_t count = 0;
    // With the vendor whole but no count, the parse still succeeds: no entries, cut set, and used
    // stops right after the vendor.
    if (!bytes.u32le(at, count)) {
        out.cut = true;
        return true;
    }
    at += 4;
    if (used) *used = at;
    // Each entry takes at least its 4-byte length, so the count cannot outrun the bytes.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!bytes.u32le(at, length) || !bytes.has(at + 4, length)) {
            out.cut = true;
            break;
        }
        out.entries.emplace_back(reinterpret_cast<const char*>(bytes.data()) + at + 4, length);
        at += 4 + size_t(length);
        if (used) *used = at;
    }
    return true;
}

bool findVorbisComment(const VorbisComments& comments, const char* key, std::string& value) {
    size_t keyLength = std::strlen(key);
    for (const std::string& entry : comments.entries) {
        // The size test keeps the index in range, and '=' right at keyLength rules out longer
        // keys: for TITLE, "TITLESORT=x" has 'S' at 5. "TITLE=" passes and gives an empty value.
        if (entry.size() <= keyLength || entry[keyLength] != '=') continue;
        bool same = true;
        for (size_t i = 0; i < keyLength && same; ++i) {
            char a = entry[i], b = key[i];
            // Only a-z are folded, by hand, so the match doesn't depend on the locale.
            if (a >= 'a' && a <= 'z') a = char(a - 32);
            if (b >= 'a' && b <= 'z') b = char(b - 32);
            same = a == b;
        }
        if (same) {
            value = entry.substr(keyLength + 1);
            return true;
        }
    }
    return false;
}

}  // namespace formats
