#include "tests/hostile/damage_sweep.h"

#include <algorithm>
#include <cstdio>

#include "tests/hostile/media_structure.h"

DamageSweep::DamageSweep(const std::string& source) : source_(source) {
    const std::vector<Unit> units = unitsOf(source);
    std::vector<std::vector<const Unit*>> ofKind;
    auto kindOf = [&](const std::string& kind) {
        auto found = std::find(kinds_.begin(), kinds_.end(), kind);
        if (found != kinds_.end()) return uint32_t(found - kinds_.begin());
        kinds_.push_back(kind);
        ofKind.emplace_back();
        return uint32_t(kinds_.size() - 1);
    };
    auto cut = [&](size_t at, uint32_t kind) {
        if (at < source.size()) edits_.push_back({at, kCut, kind});
    };

    for (const Unit& unit : units) {
        const uint32_t kind = kindOf(unit.kind);
        ofKind[kind].push_back(&unit);
        cut(unit.offset, kind);
        cut(unit.offset + 1, kind);
        if (unit.header > 2) cut(unit.offset + unit.header - 1, kind);
        cut(unit.offset + unit.size / 2, kind);
        if (unit.size > 1) cut(unit.offset + unit.size - 1, kind);
    }
    const uint32_t file = kindOf("file");
    for (size_t sixteenth = 1; sixteenth < 16; ++sixteenth) cut(source.size() * sixteenth / 16, file);

    for (uint32_t kind = 0; kind < ofKind.size(); ++kind) {
        const std::vector<const Unit*>& list = ofKind[kind];
        if (list.empty()) continue;
        for (size_t pick : {size_t(0), list.size() / 2, list.size() - 1}) {
            const Unit& unit = *list[pick];
            for (size_t at = unit.offset; at < unit.offset + unit.header; ++at) {
                const uint8_t was = uint8_t(source[at]);
                edits_.push_back({at, 0x00, kind});
                edits_.push_back({at, 0xFF, kind});
                for (int bit = 0; bit < 8; ++bit) edits_.push_back({at, was ^ (1 << bit), kind});
            }
        }
    }

    // Once each, the unchanged byte never.
    edits_.erase(std::remove_if(edits_.begin(), edits_.end(),
                                [&](const Edit& e) { return e.value != kCut && uint8_t(source[e.at]) == e.value; }),
                 edits_.end());
    auto order = [](const Edit& a, const Edit& b) { return a.at != b.at ? a.at < b.at : a.value < b.value; };
    auto same = [](const Edit& a, const Edit& b) { return a.at == b.at && a.value == b.value; };
    std::stable_sort(edits_.begin(), edits_.end(), order);
    edits_.erase(std::unique(edits_.begin(), edits_.end(), same), edits_.end());
}

MutatedMedia DamageSweep::at(size_t index) const {
    const Edit& edit = edits_[index];
    MutatedMedia media{source_, ""};
    char text[160];
    if (edit.value == kCut) {
        media.bytes.resize(edit.at);
        std::snprintf(text, sizeof text, "cut at %zu (%s)", edit.at, kinds_[edit.kind].c_str());
    } else {
        std::snprintf(text, sizeof text, "byte %zu (%s) 0x%02X := 0x%02X", edit.at, kinds_[edit.kind].c_str(),
                      unsigned(uint8_t(source_[edit.at])), unsigned(edit.value));
        media.bytes[edit.at] = char(edit.value);
    }
    media.description = text;
    if (refreshChecks(media.bytes)) media.description += "; checks refreshed";
    return media;
}
