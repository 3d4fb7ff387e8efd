/*
 * Stores an entry's texts, each cut to kTextCapacity - 1 bytes first, with folders interned in one
 * pool and the range held by a shared pointer.
 */
#include "lists/list_entry.h"

#include "formats/cp932.h"

namespace {

// Every entry's folder, of both lists and the play order: one text per folder.
formats::TextPool& folderTexts() {
    static formats::TextPool pool;
    return pool;
}

std::string_view cut(std::string_view text) {
    return text.substr(0, formats::cp932CutLength(text.data(), text.size(), ListEntry::kTextCapacity - 1));
}

}  // namespace

const TrackRange& ListEntry::range() const {
    static const TrackRange none = {};
    return range_ ? *range_ : none;
}

void ListEntry::setDir(std::string_view dir) { dir_ = folderTexts().intern(cut(dir)); }

void ListEntry::setName(std::string_view name) { name_ = formats::SharedText(cut(name)); }

void ListEntry::setDisplayName(std::string_view shown) {
    // Cut before comparing, as the stored name was. The name must be set first, since setName does
    // not compare again.
    shown = cut(shown);
    displayName_ = shown == name_.view() ? formats::SharedText() : formats::SharedText(shown);
}

// A new object, so copies of the entry keep the range they had.
void ListEntry::setRange(const TrackRange& range) { range_ = std::make_shared<const TrackRange>(range); }
