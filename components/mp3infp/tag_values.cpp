/*
 * Moves values from a parsed tag into a TagSet, turning tag text into CP932 on the way. Each add
 * function sets up a ValueWriter for its names, gathers the texts, for some kinds of tag through a
 * lookup helper, and hands them to put. A name already in the set keeps its value, so when several
 * tags are added under one suffix, the order of the calls decides which one wins.
 */
#include "components/mp3infp/tag_values.h"

#include "components/mp3infp/cp932_text.h"
#include "formats/id3v2_text.h"

namespace mp3infp {
namespace {

// Adds values under their names plus one suffix, and remembers whether any was new.
class ValueWriter {
public:
    ValueWriter(TagSet& set, const std::string& suffix) : set_(set), suffix_(suffix) {}
    // The first value under a name stays: a second INAM with the same suffix is dropped and does
    // not count as added. The set is asked again after add, so only a name it then holds makes
    // added() true, and a later miss does not undo that.
    void put(const char* base, std::string text) {
        std::string name = base + suffix_;
        if (set_.has(name)) return;
        set_.add(name, std::move(text));
        added_ = set_.has(name) || added_;
    }
    bool added() const { return added_; }

private:
    TagSet& set_;
    std::string suffix_;
    bool added_ = false;
};

// A missing frame, unreadable text or an encoding outside the three cases gives an empty string,
// which the callers still hand to put.
std::string id3v2Value(const formats::Id3v2Tag& tag, const char* id) {
    const formats::Id3v2Frame* frame = tag.find(id);
    formats::Id3v2Text text;
    if (!frame || !formats::readId3v2Text(frame->data, text)) return {};
    switch (text.encoding) {
    case formats::Id3v2TextEncoding::Latin1: return cp932FromEightBit(text.bytes);
    case formats::Id3v2TextEncoding::Utf16le: return cp932FromUtf16le(text.bytes);
    case formats::Id3v2TextEncoding::Utf8: return cp932FromUtf8(text.bytes);
    }
    return {};
}

std::string apeValue(const formats::ApeTag& tag, const char* key) {
    const formats::ApeItem* item = tag.find(key);
    return item && item->isText() ? cp932FromUtf8(item->text()) : std::string();
}

// The array reference accepts only ids of four characters plus the NUL, checked when compiling.
std::string riffInfoValue(const std::vector<formats::RiffInfoItem>& items, const char (&id)[5]) {
    const formats::RiffInfoItem* item = formats::findRiffInfo(items, id);
    if (!item) return {};
    return cp932FromEightBit(std::string(item->value.begin(), item->value.end()));
}

std::string vorbisValue(const formats::VorbisComments& comments, const char* key) {
    std::string value;
    return formats::findVorbisComment(comments, key, value) ? cp932FromUtf8(value) : std::string();
}

}  // namespace

bool addId3v2Values(const formats::Id3v2Tag& tag, const std::string& suffix, TagSet& set) {
    // ID3v2.2 frame ids have three characters and later ones four, so major version 2 is asked for
    // TT2, versions 3 and 4 for TIT2.
    bool v22 = tag.header.major == 2;
    ValueWriter out(set, suffix);
    out.put("INAM", id3v2Value(tag, v22 ? "TT2" : "TIT2"));
    out.put("IART", id3v2Value(tag, v22 ? "TP1" : "TPE1"));
    out.put("IPRD", id3v2Value(tag, v22 ? "TAL" : "TALB"));
    out.put("TRACK", id3v2Value(tag, v22 ? "TRK" : "TRCK"));
    return out.added();
}

bool addId3v1Values(const formats::Id3v1Tag& tag, const std::string& suffix, TagSet& set) {
    ValueWriter out(set, suffix);
    out.put("INAM", cp932FromEightBit(tag.title));
    out.put("IART", cp932FromEightBit(tag.artist));
    out.put("IPRD", cp932FromEightBit(tag.album));
    // Track 0 counts as no track and becomes an empty text, not "0"; track 7 becomes "7".
    out.put("TRACK", tag.track ? std::to_string(tag.track) : std::string());
    return out.added();
}

bool addApeValues(const formats::ApeTag& tag, const std::string& suffix, TagSet& set) {
    ValueWriter out(set, suffix);
    out.put("INAM", apeValue(tag, "Title"));
    out.put("IART", apeValue(tag, "Artist"));
    out.put("IPRD", apeValue(tag, "Album"));
    out.put("TRACK", apeValue(tag, "Track"));
    return out.added();
}

bool addRiffInfoValues(const std::vector<formats::RiffInfoItem>& items, const std::string& suffix,
                       TagSet& set) {
    ValueWriter out(set, suffix);
    out.put("INAM", riffInfoValue(items, "INAM"));
    out.put("IART", riffInfoValue(items, "IART"));
    out.put("IENG", riffInfoValue(items, "IENG"));
    out.put("IPRD", riffInfoValue(items, "IPRD"));
    return out.added();
}

bool addVorbisValues(const formats::VorbisComments& comments, TagSet& set) {
    ValueWriter out(set, "");
    out.put("INAM", vorbisValue(comments, "TITLE"));
    out.put("IART", vorbisValue(comments, "ARTIST"));
    out.put("IPRD", vorbisValue(comments, "ALBUM"));
    out.put("TRACK", vorbisValue(comments, "TRACKNUMBER"));
    return out.added();
}

bool addMp4Values(const formats::Mp4Tags& tags, TagSet& set) {
    ValueWriter out(set, "");
    out.put("INAM", cp932FromUtf8(tags.title));
    out.put("IART", cp932FromUtf8(tags.artist));
    out.put("IPRD", cp932FromUtf8(tags.album));
    // The 1 is part of the base name here, so a TRACK already in the set does not block it.
    out.put("TRACK1", tags.track ? std::to_string(tags.track) : std::string());
    return out.added();
}

}  // namespace mp3infp
