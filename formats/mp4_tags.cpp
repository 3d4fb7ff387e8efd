#include "formats/mp4_tags.h"

#include <string_view>

#include "formats/mp4_box.h"

namespace formats {

namespace {

// Text values are capped: a tag is shown in a line of a window, not a book.
constexpr size_t kMaxTagText = 4096;

// The value of an item's first "data" box, after its type and locale.
ByteView dataValue(ByteView item) {
    ByteView data = findMp4Box(item, "data");
    return data.has(0, 8) ? data.sub(8) : ByteView();
}

std::string text(ByteView value) {
    ByteView kept = value.sub(0, kMaxTagText);
    return std::string(reinterpret_cast<const char*>(kept.data()), kept.size());
}

// The ilst of moov/udta/meta. meta is a full box in the standard and a plain one in
// QuickTime files: the latter starts with a child box where the version would be.
ByteView itemList(ByteView moov) {
    ByteView meta = findMp4Box(findMp4Box(moov, "udta"), "meta");
    ByteView children = meta.startsWith(4, "hdlr") ? meta : meta.sub(4);
    return findMp4Box(children, "ilst");
}

bool isName(ByteView name, std::string_view wanted) {
    ByteView value = name.sub(4);  // after version and flags
    if (value.size() != wanted.size()) return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        char c = char(value.data()[i]);
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        char w = wanted[i];
        if (w >= 'a' && w <= 'z') w = char(w - 'a' + 'A');
        if (c != w) return false;
    }
    return true;
}

int hexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool parseMp4Gapless(ByteView value, Mp4Gapless& out) {
    uint64_t fields[4] = {};
    size_t field = 0, at = 0;
    while (field < 4) {
        while (at < value.size() && value.data()[at] == ' ') ++at;
        size_t digits = 0;
        uint64_t number = 0;
        for (; at < value.size() && hexDigit(value.data()[at]) >= 0; ++at, ++digits) {
            if (digits == 16) return false;
            number = number << 4 | uint64_t(hexDigit(value.data()[at]));
        }
        if (digits == 0) return false;
        fields[field++] = number;
    }
    out = {true, fields[1], fields[2], fields[3]};
    return true;
}

void readMp4Tags(ByteView moov, Mp4Tags& out) {
    out = Mp4Tags();
    Mp4BoxWalker walker(itemList(moov));
    Mp4Box item;
    while (walker.next(item)) {
        if (item.is("\xA9nam")) {
            out.title = text(dataValue(item.body));
        } else if (item.is("\xA9" "ART")) {
            out.artist = text(dataValue(item.body));
        } else if (item.is("\xA9" "alb")) {
            out.album = text(dataValue(item.body));
        } else if (item.is("trkn")) {
            uint16_t track = 0, total = 0;
            ByteView value = dataValue(item.body);
            if (value.u16be(2, track)) out.track = track;
            if (value.u16be(4, total)) out.trackTotal = total;
        } else if (item.is("----")) {
            const ByteView name = findMp4Box(item.body, "name");
            if (isName(name, "iTunSMPB")) {
                parseMp4Gapless(dataValue(item.body), out.gapless);
            } else {
                const ByteView key = name.sub(4).sub(0, kMaxTagText);
                takeLoudnessItem(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()),
                                 text(dataValue(item.body)), out.loudness);
            }
        }
    }
}

}  // namespace formats
