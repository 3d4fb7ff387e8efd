/*
 * Serves a span of disc sectors as 16-bit stereo frames through three callbacks. createTrackStream
 * puts the drive and the span in a heap-allocated TrackSource, which the library passes back to
 * each callback. Reads turn the frame position into a sector, refill the buffer when that sector
 * is not in it, and copy out what overlaps; a seek only moves the position.
 */
#include "cd/cd_source.h"

#include <cstring>
#include <vector>

namespace cd {

namespace {

constexpr uint32_t kSectorsPerRead = 20;

struct TrackSource {
    std::unique_ptr<CdDrive> drive;
    uint32_t start = 0;
    uint32_t sectors = 0;
    uint64_t position = 0;              // frame within the track
    std::vector<uint8_t> buffer;
    uint32_t bufferSector = 0;          // first sector in buffer
    uint32_t bufferSectors = 0;
};

bool fill(TrackSource& track, uint32_t sector) {
    // Near the end only what is left is read: in a 50-sector track, a fill at sector 40 asks for
    // 10. The caller keeps sector below track.sectors, or the subtraction would wrap.
    uint32_t count = track.sectors - sector < kSectorsPerRead ? track.sectors - sector : kSectorsPerRead;
    track.buffer.resize(size_t(kSectorsPerRead) * kSectorBytes);
    // A read that fails is tried once more, as scratched discs often give way then.
    bool ok = track.drive->readAudio(track.start + sector, count, track.buffer.data()) ||
              track.drive->readAudio(track.start + sector, count, track.buffer.data());
    track.bufferSector = sector;
    // After a failure the buffer counts as empty, so its contents are not copied and the next read
    // tries the drive again.
    track.bufferSectors = ok ? count : 0;
    return ok;
}

DWORD CALLBACK readTrack(void* source, short* out, DWORD frames) {
    auto& track = *static_cast<TrackSource*>(source);
    const uint64_t total = uint64_t(track.sectors) * kFramesPerSector;
    DWORD done = 0;
    while (done < frames && track.position < total) {
        uint32_t sector = uint32_t(track.position / kFramesPerSector);
        // Also true before the first fill, when bufferSectors is 0.
        if (sector < track.bufferSector || sector >= track.bufferSector + track.bufferSectors) {
            if (!fill(track, sector)) break;  // an unreadable stretch ends the track
        }
        uint64_t bufferStart = uint64_t(track.bufferSector) * kFramesPerSector;
        uint64_t bufferEnd = bufferStart + uint64_t(track.bufferSectors) * kFramesPerSector;
        uint64_t take = bufferEnd - track.position;
        if (take > frames - done) take = frames - done;
        // A frame is two shorts in out but four bytes in the buffer.
        std::memcpy(out + size_t(done) * 2, track.buffer.data() + (track.position - bufferStart) * 4, size_t(take) * 4);
        done += DWORD(take);
        track.position += take;
    }
    return done;
}

BOOL CALLBACK seekTrack(void* source, QWORD frame) {
    auto& track = *static_cast<TrackSource*>(source);
    // The exact end is allowed; reading there returns 0.
    if (frame > uint64_t(track.sectors) * kFramesPerSector) return FALSE;
    track.position = frame;
    return TRUE;
}

void CALLBACK closeTrack(void* source) { delete static_cast<TrackSource*>(source); }

const BASS_SOURCE_FUNCS kTrackFuncs = {readTrack, seekTrack, closeTrack};

}  // namespace

HSTREAM createTrackStream(std::unique_ptr<CdDrive> drive, uint32_t start, uint32_t sectors, DWORD flags) {
    auto* track = new TrackSource;
    track->drive = std::move(drive);
    track->start = start;
    track->sectors = sectors;
    BASS_SOURCE_FORMAT format = {};
    format.freq = 44100;
    format.chans = 2;
    format.ctype = BASS_CTYPE_STREAM_CD;
    format.origres = 16;
    format.frames = uint64_t(sectors) * kFramesPerSector;
    // The library calls closeTrack even if creation fails, so track is not freed here.
    return BASS_StreamCreateSource(track, &kTrackFuncs, &format, flags);
}

}  // namespace cd
