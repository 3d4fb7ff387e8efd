#include "components/mp3infp/tag_set.h"

#include <algorithm>

namespace mp3infp {

void TagSet::add(const std::string& name, std::string text) {
    // The caller reads a C string: a damaged value's NUL would end it anyway.
    text.erase(std::min(text.find('\0'), text.size()));
    if (text.empty() || has(name)) return;
    values_.emplace_back(name, std::move(text));
}

const char* TagSet::find(const char* name) const {
    for (const auto& [key, text] : values_)
        if (key == name) return text.c_str();
    return nullptr;
}

bool TagSet::has(const std::string& name) const { return find(name.c_str()) != nullptr; }

void TagSet::clear() {
    type = kMp3infpNone;
    tagKinds = 0;
    values_.clear();
}

}  // namespace mp3infp
