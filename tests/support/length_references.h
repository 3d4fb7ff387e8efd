// lengths_reference.tsv, which make_lengths.py writes beside the files whose headers lie
// about their length: per file the sample frames the reference decoder delivers from the
// undamaged original, its rate, and how far short of them a measured length may fall.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LengthReference {
    std::string name;
    uint64_t frames = 0;
    uint32_t rate = 0;
    uint64_t slack = 0;
    double seconds() const { return double(frames) / rate; }
};

// Empty when the table is missing.
std::vector<LengthReference> lengthReferences();
