// Audio CDs as the add-on sees them: drives by letter, a disc's table of contents, and
// raw reads of its sectors. The machine's drives stand behind this, or, in tests, discs
// made up in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace cd {

constexpr uint32_t kSectorBytes = 2352;     // one sector of 44.1 kHz 16-bit stereo
constexpr uint32_t kFramesPerSector = 588;

struct TrackEntry {
    uint32_t start = 0;  // first sector (logical block address)
    bool data = false;   // a data track, not audio
};

struct Toc {
    std::vector<TrackEntry> tracks;
    uint32_t leadOut = 0;  // the sector after the last track
};

class CdDrive {
public:
    virtual ~CdDrive() = default;
    // False when there is no disc (or no readable one).
    virtual bool readToc(Toc& toc) = 0;
    virtual bool readAudio(uint32_t sector, uint32_t count, uint8_t* out) = 0;
};

class DriveSet {
public:
    virtual ~DriveSet() = default;
    // The letters (0 for A) of the CD drives, in order.
    virtual std::vector<int> letters() = 0;
    virtual std::unique_ptr<CdDrive> open(int letter) = 0;
};

std::unique_ptr<DriveSet> makeWindowsDrives();

// The drives the add-on uses: the machine's, unless replaced (null restores them).
void replaceDrives(std::unique_ptr<DriveSet> drives);
std::vector<int> driveLetters();
std::unique_ptr<CdDrive> openDrive(unsigned index);

}  // namespace cd
