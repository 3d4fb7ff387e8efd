// Every damage of two plain kinds that a source can suffer, as a list to walk: the file
// cut at each boundary of its structure (and inside each unit's fields), and each byte
// of the fields of a few units of every kind (the first, one in the middle and the last
// of each) set to none, all and each of its bits flipped. The file's checks are made
// right again after each change, so that the change reaches the decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/hostile/media_mutator.h"

class DamageSweep {
public:
    explicit DamageSweep(const std::string& source);
    size_t size() const { return edits_.size(); }
    MutatedMedia at(size_t index) const;

private:
    struct Edit {
        size_t at;
        int value;        // the byte written; kCut for the file cut at `at`
        uint32_t kind;    // index into kinds_: the unit it is in
    };
    static constexpr int kCut = -1;

    const std::string& source_;
    std::vector<std::string> kinds_;
    std::vector<Edit> edits_;
};
