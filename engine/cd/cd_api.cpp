// The add-on's calls, behind the entry barrier.
#include "basscd.h"

#include "cd/cd_source.h"
#include "cd/cd_toc.h"
#include "platform/entry_barrier.h"
#include "src/all_bits.h"

namespace {

// Opens the drive for this one call; the drive object is destroyed on return, so each query reads
// the disc afresh and keeps nothing between calls. False covers both a missing drive and a failed
// read.
bool readToc(DWORD drive, cd::Toc& toc) {
    std::unique_ptr<cd::CdDrive> opened = cd::openDrive(drive);
    return opened && opened->readToc(toc);
}

}  // namespace

extern "C" {

DWORD WINAPI BASS_CD_GetDriveLetter(DWORD drive) {
    return entryBarrier(kAllBits<DWORD>, [&] {
        std::vector<int> letters = cd::driveLetters();
        // The argument counts CD drives, not letters: with drives at D and F the list is {3, 5},
        // so 1 gives 5 and 2 fails.
        return drive < letters.size() ? DWORD(letters[drive]) : kAllBits<DWORD>;
    });
}

BOOL WINAPI BASS_CD_IsReady(DWORD drive) {
    return entryBarrier<BOOL>(FALSE, [&] {
        cd::Toc toc;
        return readToc(drive, toc);
    });
}

DWORD WINAPI BASS_CD_GetTracks(DWORD drive) {
    return entryBarrier(kAllBits<DWORD>, [&] {
        cd::Toc toc;
        return readToc(drive, toc) ? DWORD(toc.tracks.size()) : kAllBits<DWORD>;
    });
}

DWORD WINAPI BASS_CD_GetTrackLength(DWORD drive, DWORD track) {
    return entryBarrier(kAllBits<DWORD>, [&] {
        cd::Toc toc;
        uint32_t start = 0, sectors = 0;
        if (!readToc(drive, toc) || !cd::trackSectors(toc, track, start, sectors)) return kAllBits<DWORD>;
        // 75 sectors, one second, give 75 * 2352 = 176,400 bytes.
        return DWORD(sectors * cd::kSectorBytes);
    });
}

HSTREAM WINAPI BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD flags) {
    return entryBarrier<HSTREAM>(0, [&]() -> HSTREAM {
        std::unique_ptr<cd::CdDrive> opened = cd::openDrive(drive);
        cd::Toc toc;
        uint32_t start = 0, sectors = 0;
        if (!opened || !opened->readToc(toc) || !cd::trackSectors(toc, track, start, sectors)) return 0;
        // The stream takes over the open drive and keeps reading through it. BASS_STREAM_DECODE is
        // the only flag let through.
        return cd::createTrackStream(std::move(opened), start, sectors, flags & BASS_STREAM_DECODE);
    });
}

}  // extern "C"
