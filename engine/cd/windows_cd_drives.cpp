// The machine's CD drives: the system's CD-ROM interface on \\.\X:, its table of
// contents and raw reads of audio sectors.
#include <windows.h>
#include <winioctl.h>
#include <ntddcdrm.h>

#include "cd/cd_drive.h"

namespace cd {

namespace {

// A sector's byte offset as the raw read asks for it: in 2,048-byte units.
constexpr uint64_t kCookedSectorBytes = 2048;
constexpr int kMsfOffset = 150;  // the two seconds before sector 0

// Turns a minute, second, frame address into a sector, at 75 frames a second; address[0] is not
// used. 1:00:00 is 60 * 75 - 150 = 4350, and anything before 0:02:00 becomes 0.
uint32_t msfToSector(const UCHAR address[4]) {
    int sector = (address[1] * 60 + address[2]) * 75 + address[3] - kMsfOffset;
    return sector < 0 ? 0 : uint32_t(sector);
}

class WindowsCdDrive final : public CdDrive {
public:
    explicit WindowsCdDrive(HANDLE device) : device_(device) {}
    ~WindowsCdDrive() override { CloseHandle(device_); }

    bool readToc(Toc& toc) override {
        CDROM_TOC raw = {};
        DWORD got = 0;
        if (!DeviceIoControl(device_, IOCTL_CDROM_READ_TOC, nullptr, 0, &raw, sizeof raw, &got, nullptr))
            return false;
        // The lead-out follows the last track in TrackData, so count + 1 entries must fit in the
        // array. With tracks 1 to 12, count is 12 and the lead-out sits at index 12.
        if (raw.LastTrack < raw.FirstTrack || raw.LastTrack - raw.FirstTrack + 1 >= MAXIMUM_NUMBER_TRACKS)
            return false;
        unsigned count = raw.LastTrack - raw.FirstTrack + 1;
        toc.tracks.clear();
        for (unsigned i = 0; i < count; ++i) {
            TrackEntry entry;
            entry.start = msfToSector(raw.TrackData[i].Address);
            // This control bit marks a data track.
            entry.data = (raw.TrackData[i].Control & 0x04) != 0;
            toc.tracks.push_back(entry);
        }
        toc.leadOut = msfToSector(raw.TrackData[count].Address);
        return !toc.tracks.empty();
    }

    bool readAudio(uint32_t sector, uint32_t count, uint8_t* out) override {
        RAW_READ_INFO info = {};
        // Sector 10 is asked for at 20,480, although 2,352 bytes come back for it; the 64-bit
        // constant keeps the product from overflowing.
        info.DiskOffset.QuadPart = LONGLONG(sector * kCookedSectorBytes);
        info.SectorCount = count;
        info.TrackMode = CDDA;
        DWORD got = 0;
        // A short read counts as a failure, so true means the requested sectors arrived in full.
        return DeviceIoControl(device_, IOCTL_CDROM_RAW_READ, &info, sizeof info, out,
                               count * kSectorBytes, &got, nullptr) &&
               got == count * kSectorBytes;
    }

private:
    HANDLE device_;
};

class WindowsDrives final : public DriveSet {
public:
    std::vector<int> letters() override {
        std::vector<int> found;
        DWORD mask = GetLogicalDrives();
        for (int letter = 0; letter < 26; ++letter) {
            // Bit 0 of the mask is A, bit 1 is B.
            if (!(mask & (1u << letter))) continue;
            char root[] = {char('A' + letter), ':', '\\', 0};
            if (GetDriveTypeA(root) == DRIVE_CDROM) found.push_back(letter);
        }
        return found;
    }

    std::unique_ptr<CdDrive> open(int letter) override {
        // Without a trailing backslash this names the volume itself; with one it would name the
        // root directory.
        char path[] = {'\\', '\\', '.', '\\', char('A' + letter), ':', 0};
        HANDLE device = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        // CreateFile signals failure with this value, not null, so a WindowsCdDrive is built only
        // on an open handle.
        if (device == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<WindowsCdDrive>(device);
    }
};

}  // namespace

std::unique_ptr<DriveSet> makeWindowsDrives() { return std::make_unique<WindowsDrives>(); }

}  // namespace cd
