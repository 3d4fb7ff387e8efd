// Cue sheets: the text that cuts one image file (or a few) into an album's tracks.
//
// Read as the tools that write them do: one command a line, keywords in any case, values
// quoted or bare. Texts are kept as bytes in the sheet's own encoding (UTF-8, or code page
// 932 as Japanese sheets often are; UTF-16 sheets are turned into UTF-8); turning them into
// the program's code page is the caller's business. Positions are CD frames, 75 a second.
//
// A sheet may lie: tracks without an INDEX 01, indexes out of order, a FILE that does not
// exist, tracks past the image's end. The reader keeps the tracks that make sense (an
// audio track with an INDEX 01 after the previous track's in the same file) and leaves
// the file checks to the caller, who knows the images' lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/byte_view.h"

namespace formats {

enum class CueTextEncoding : uint8_t { Utf8, Cp932 };

constexpr uint32_t cueFramesPerSecond = 75;
constexpr uint64_t cueOpenEnd = UINT64_MAX;  // a range that runs to the end of its file
constexpr size_t cueSheetMaxBytes = 1 << 20;   // larger texts are no cue sheets
constexpr size_t cueMaxTracks = 999;
constexpr size_t cueMaxFiles = 999;

struct CueTrack {
    uint32_t number = 0;
    size_t file = 0;             // index into CueSheet::files
    std::string title;
    std::string performer;
    std::string replayGain;      // REM REPLAYGAIN_TRACK_GAIN, as written ("-7.20 dB")
    std::string replayPeak;      // REM REPLAYGAIN_TRACK_PEAK
    uint64_t start = 0;          // INDEX 01, in frames from the start of its file
    uint64_t end = cueOpenEnd;   // the next track's INDEX 01 in the same file
};

struct CueSheet {
    CueTextEncoding encoding = CueTextEncoding::Cp932;
    std::string title;
    std::string performer;
    std::string genre;           // REM GENRE
    std::string date;            // REM DATE
    std::string replayGain;      // REM REPLAYGAIN_ALBUM_GAIN
    std::string replayPeak;      // REM REPLAYGAIN_ALBUM_PEAK
    std::vector<std::string> files;  // as the FILE lines name them, quotes removed
    std::vector<CueTrack> tracks;    // in the sheet's order, each starting after the last
};

// False when the text holds no track that can be played.
bool readCueSheet(ByteView text, CueSheet& out);

// FLAC's binary CUESHEET block (its body, after the block header) for a stream of this
// rate: one file, the stream itself, whose audio tracks start at their INDEX 01, rounded
// down to a CD frame. It holds no texts. False when it holds no track that can be played.
bool readFlacCueSheet(ByteView block, uint32_t sampleRate, CueSheet& out);

// The sample at a position in frames, for a file of this rate.
inline uint64_t cueFramesToSamples(uint64_t frames, uint32_t rate) {
    return frames / cueFramesPerSecond * rate + frames % cueFramesPerSecond * rate / cueFramesPerSecond;
}

}  // namespace formats
