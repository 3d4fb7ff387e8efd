// The sample table of an MP4 track (stsz, stco or co64, stsc, stts): where each sample,
// one coded packet, lies in the file and when it starts, expanded once so that reading
// and seeking are lookups.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/byte_view.h"

namespace formats {

// More than a day of AAC at 48 kHz; bounds what a lying table can make us hold.
constexpr size_t kMaxMp4Samples = size_t(1) << 22;

struct Mp4Sample {
    uint64_t offset = 0;
    uint32_t size = 0;
};

// The bodies of the table's boxes, as found in the track's stbl.
struct Mp4SampleBoxes {
    ByteView stsz, stco, co64, stsc, stts;
};

class Mp4SampleTable {
public:
    // False when the boxes describe no sample. A sample past fileSize ends the table
    // there, and so does one the timing does not reach: a cut file plays as far as it goes.
    bool build(const Mp4SampleBoxes& boxes, uint64_t fileSize);

    size_t count() const { return samples_.size(); }
    const Mp4Sample& operator[](size_t index) const { return samples_[index]; }
    // In the track's media units.
    uint64_t startTime(size_t index) const;
    uint64_t totalDuration() const { return totalDuration_; }
    // The sample whose span holds time; count() at or past the end.
    size_t indexAt(uint64_t time) const;
    uint64_t totalBytes() const { return totalBytes_; }
    // Gives every sample the one duration, for a table whose times cannot be believed.
    void retime(uint32_t delta);
    // One sample more at the end, as a movie fragment lists it; false when the file
    // cannot hold it or the table is full.
    bool append(uint64_t offset, uint32_t size, uint32_t duration, uint64_t fileSize);

private:
    struct TimeRun {
        size_t firstSample;
        size_t count;
        uint64_t firstTime;
        uint32_t delta;
    };
    bool readSizes(ByteView stsz, uint64_t fileSize, std::vector<uint32_t>& sizes) const;
    bool placeSamples(const std::vector<uint32_t>& sizes, ByteView chunkOffsets, bool wide, ByteView stsc,
                      uint64_t fileSize);
    void readTimes(ByteView stts);

    std::vector<Mp4Sample> samples_;
    std::vector<TimeRun> runs_;
    uint64_t totalDuration_ = 0;
    uint64_t totalBytes_ = 0;
};

}  // namespace formats
