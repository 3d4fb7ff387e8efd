/*
 * Turns a track's size, chunk and time tables into a flat list of samples, each an offset and a
 * size, plus runs of equal duration that carry the times. Building goes in a fixed order: the
 * sizes set how many samples there may be, the chunk tables place them in the file, and the time
 * table then cuts off those it does not cover. Samples from movie fragments are appended one by
 * one to the same lists and totals. Lookups between sample index and time search the runs, which
 * stay sorted by first sample and first time.
 */
#include "formats/mp4_samples.h"

#include <algorithm>

namespace formats {

namespace {
// Version and flags, then the entry count: where every table's entries begin.
constexpr size_t kTableStart = 8;
}  // namespace

bool Mp4SampleTable::readSizes(ByteView stsz, uint64_t fileSize, std::vector<uint32_t>& sizes) const {
    uint32_t constant = 0, count = 0;
    if (!stsz.u32be(4, constant) || !stsz.u32be(8, count)) return false;
    size_t wanted = std::min<size_t>(count, kMaxMp4Samples);
    if (constant != 0) {
        // Samples of one size cannot be more than the file holds.
        wanted = size_t(std::min<uint64_t>(wanted, fileSize / constant));
        // In a 10,000-byte file a constant size of 500 leaves at most 20 entries, whatever the
        // count says.
        sizes.assign(wanted, constant);
    } else {
        // The count is believed only as far as the box has bytes for it, so a false one cannot
        // force a huge resize.
        wanted = std::min(wanted, stsz.sub(12).size() / 4);
        sizes.resize(wanted);
        for (size_t i = 0; i < wanted; ++i) stsz.u32be(12 + 4 * i, sizes[i]);
    }
    return !sizes.empty();
}

bool Mp4SampleTable::placeSamples(const std::vector<uint32_t>& sizes, ByteView chunkOffsets, bool wide,
                                  ByteView stsc, uint64_t fileSize) {
    uint32_t chunkCount = 0, runCount = 0;
    if (!chunkOffsets.u32be(4, chunkCount) || !stsc.u32be(4, runCount)) return false;
    const size_t entrySize = wide ? 8 : 4;
    size_t chunks = std::min<size_t>(chunkCount, chunkOffsets.sub(kTableStart).size() / entrySize);
    size_t runs = std::min<size_t>(runCount, stsc.sub(kTableStart).size() / 12);
    samples_.reserve(sizes.size());
    size_t run = 0;
    // Chunks are visited in order, so run only moves forward. With runs that start at chunks 1 and
    // 3, indexes 0 and 1 use the first run and index 2 moves on to the second.
    for (size_t chunk = 0; chunk < chunks && samples_.size() < sizes.size(); ++chunk) {
        // The run that covers this chunk: the last whose first chunk (counted from 1) is
        // not after it.
        uint32_t first = 0, perChunk = 0;
        while (run + 1 < runs && stsc.u32be(kTableStart + 12 * (run + 1), first) && first <= chunk + 1) ++run;
        if (!stsc.u32be(kTableStart + 12 * run + 4, perChunk)) return !samples_.empty();
        uint64_t offset = 0;
        if (wide) {
            uint32_t high = 0, low = 0;
            chunkOffsets.u32be(kTableStart + 8 * chunk, high);
            chunkOffsets.u32be(kTableStart + 8 * chunk + 4, low);
            offset = uint64_t(high) << 32 | low;
        } else {
            uint32_t narrow = 0;
            chunkOffsets.u32be(kTableStart + 4 * chunk, narrow);
            offset = narrow;
        }
        for (uint32_t i = 0; i < perChunk && samples_.size() < sizes.size(); ++i) {
            uint32_t size = sizes[samples_.size()];
            // The offset is compared first so that the subtraction cannot wrap. In a file cut
            // short, the samples placed before the cut are kept.
            if (offset > fileSize || size > fileSize - offset) return !samples_.empty();
            samples_.push_back({offset, size});
            offset += size;
        }
    }
    return !samples_.empty();
}

void Mp4SampleTable::readTimes(ByteView stts) {
    uint32_t entryCount = 0;
    stts.u32be(4, entryCount);
    size_t entries = std::min<size_t>(entryCount, stts.sub(kTableStart).size() / 8);
    size_t sample = 0;
    uint64_t time = 0;
    for (size_t i = 0; i < entries && sample < samples_.size(); ++i) {
        uint32_t count = 0, delta = 0;
        stts.u32be(kTableStart + 8 * i, count);
        stts.u32be(kTableStart + 8 * i + 4, delta);
        size_t taken = std::min<size_t>(count, samples_.size() - sample);
        // Empty runs are left out, so no two runs share a first sample.
        if (taken == 0) continue;
        // Entries of 3 samples at 1024 and 1 at 500 give runs starting at times 0 and 3072, and a
        // total of 3572.
        runs_.push_back({sample, taken, time, delta});
        sample += taken;
        time += uint64_t(taken) * delta;
    }
    // Samples without a time are dropped, so the runs cover exactly the samples that remain.
    samples_.resize(sample);
    totalDuration_ = time;
}

// On failure the table is left empty, and a fragmented file's samples can still be appended to it.
bool Mp4SampleTable::build(const Mp4SampleBoxes& boxes, uint64_t fileSize) {
    *this = Mp4SampleTable();
    std::vector<uint32_t> sizes;
    bool wide = boxes.stco.empty();
    if (!readSizes(boxes.stsz, fileSize, sizes) ||
        !placeSamples(sizes, wide ? boxes.co64 : boxes.stco, wide, boxes.stsc, fileSize))
        return false;
    readTimes(boxes.stts);
    // Summed only after the time table has cut the list, so dropped samples do not count.
    for (const Mp4Sample& sample : samples_) totalBytes_ += sample.size;
    return !samples_.empty();
}

void Mp4SampleTable::retime(uint32_t delta) {
    runs_.assign(1, {0, samples_.size(), 0, delta});
    totalDuration_ = uint64_t(samples_.size()) * delta;
}

bool Mp4SampleTable::append(uint64_t offset, uint32_t size, uint32_t duration, uint64_t fileSize) {
    if (samples_.size() >= kMaxMp4Samples || offset > fileSize || size > fileSize - offset) return false;
    samples_.push_back({offset, size});
    TimeRun* last = runs_.empty() ? nullptr : &runs_.back();
    // The new sample is already in the list, hence the 1: a run of 2 from sample 0 grows when the
    // size has become 3.
    if (last && last->delta == duration && last->firstSample + last->count + 1 == samples_.size())
        ++last->count;
    else
        runs_.push_back({samples_.size() - 1, 1, totalDuration_, duration});
    // Added last, because a new run takes the old total as its first time.
    totalDuration_ += duration;
    totalBytes_ += size;
    return true;
}

// An index equal to the sample count gives the end time of the last run; an empty table gives 0.
uint64_t Mp4SampleTable::startTime(size_t index) const {
    auto run = std::upper_bound(runs_.begin(), runs_.end(), index,
                                [](size_t i, const TimeRun& r) { return i < r.firstSample; });
    if (run == runs_.begin()) return 0;
    --run;
    return run->firstTime + uint64_t(index - run->firstSample) * run->delta;
}

size_t Mp4SampleTable::indexAt(uint64_t time) const {
    if (time >= totalDuration_) return samples_.size();
    // Where a run of zero delta shares its first time with the next run, the later one is chosen.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), time,
                                [](uint64_t t, const TimeRun& r) { return t < r.firstTime; });
    --run;  // the first run starts at 0, so some run starts at or before time
    if (run->delta == 0) return run->firstSample;
    size_t within = size_t((time - run->firstTime) / run->delta);
    return run->firstSample + std::min(within, run->count - 1);
}

}  // namespace formats
