// Play lengths the audio library measures itself (tracker modules, and MIDI while a
// plug-in plays it) and the two CD queries of the folder listing. Each opens a channel
// only for the length of the call.
#include "engine/include/bass.h"
#include "engine/include/basscd.h"
#include "player/all_bits.h"
#include "player/player.h"

namespace {
constexpr DWORD kCdBytesPerSecond = 176400;  // 44,100 frames of 16-bit stereo
constexpr DWORD kDriveIndexes = 26;

// Takes over the handle: release runs whether or not the length is known, so a caller must not use
// it afterwards. The conversion to seconds comes first because it needs the channel still open.
// *seconds is left untouched when the length is unknown.
bool measure(DWORD handle, BOOL(WINAPI* release)(DWORD), double* seconds) {
    const QWORD bytes = BASS_ChannelGetLength(handle);
    const bool known = bytes != kAllBits<QWORD>;
    if (known) *seconds = BASS_ChannelBytes2Seconds(handle, bytes);
    release(handle);
    return known;
}

}  // namespace

bool Player::lengthForType(const char* path, uint32_t type, double* seconds) {
    if (!path || !type || !seconds) return false;
    if (type == kTypeMidi && midiViaPlugin) {
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, path, 0, 0, 0);
        return stream && measure(stream, BASS_StreamFree, seconds);
    }
    if (type & kTypeMusicBit) {
        // The library can tell a module's length only after scanning it through, which the prescan
        // flag asks for.
        const HMUSIC music = BASS_MusicLoad(FALSE, path, 0, 0, BASS_MUSIC_PRESCAN, 0);
        return music && measure(music, BASS_MusicFree, seconds);
    }
    return false;
}

// True means the type was recognised, not that a length was measured: the result of lengthForType
// is dropped, so the caller should give *seconds a starting value.
bool Player::findTypeAndLength(const char* path, uint32_t* type, double* seconds, const char* typeName) {
    uint32_t found = 0;
    if (!::findTypeByExtension(formats, typeName ? typeName : path, &found)) return false;
    if (type) *type = found;
    lengthForType(path, found, seconds);
    return true;
}

bool Player::openCdDrive(const char* path, int32_t* drive, int32_t* tracks) {
    if (!path || !drive || !tracks) return false;
    *drive = 0;
    // Drive letters count from 0, so "D:" gives 3. A lower-case 'd' gives 35 and matches no drive.
    const int wanted = path[0] - 'A';
    for (DWORD i = 0; i < kDriveIndexes; ++i) {
        const DWORD letter = BASS_CD_GetDriveLetter(i);
        if (letter == kAllBits<DWORD> || int(letter) != wanted) continue;
        *drive = int32_t(i);
        // *drive is already set here, so a drive without a ready disc returns false but is still
        // named.
        if (!BASS_CD_IsReady(i)) return false;
        const DWORD count = BASS_CD_GetTracks(i);
        if (count == kAllBits<DWORD>) return false;
        *tracks = int32_t(count);
        return true;
    }
    return false;
}

bool Player::cdTrackLength(int32_t drive, int32_t track, uint32_t* seconds) {
    if (!seconds) return false;
    const DWORD bytes = BASS_CD_GetTrackLength(DWORD(drive), DWORD(track));
    if (bytes == kAllBits<DWORD>) return false;
    *seconds = bytes / kCdBytesPerSecond;
    return true;
}
