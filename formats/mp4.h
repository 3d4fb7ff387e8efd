// MP4 audio (.m4a, .mp4): the first sound track's codec, format, sample table and edit,
// and the movie's tags. AAC, Apple Lossless, FLAC and Opus are the codecs told apart; a
// track of any other codec is described with codec unknown.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/byte_source.h"
#include "formats/mp4_samples.h"
#include "formats/mp4_tags.h"

namespace formats {

// The sample tables of long files are large; the whole movie box is read at once.
constexpr size_t kMaxMp4MovieBox = 64u << 20;

enum class Mp4Codec : uint8_t { unknown, aac, alac, flac, opus };

struct Mp4Edit {
    bool present = false;
    uint64_t mediaTime = 0;        // where the presentation starts, media units
    uint64_t segmentDuration = 0;  // how long it lasts, movie units; 0 for "to the end"
};

struct Mp4AudioTrack {
    Mp4Codec codec = Mp4Codec::unknown;
    uint32_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t bitsPerSample = 0;    // of the source (Apple Lossless); 0 for AAC
    uint32_t timescale = 0;        // media units a second
    uint32_t averageBitrate = 0;   // bits a second as the file states it; 0 when unstated
    uint32_t packetSamples = 0;    // what one packet decodes to at sampleRate; 0 when unknown
    uint32_t trackId = 0;          // what movie fragments name it by
    // AAC: the AudioSpecificConfig; Apple Lossless: the whole "alac" box; FLAC: its
    // STREAMINFO; Opus: an Ogg Opus identification header made from the "dOps" box.
    std::vector<uint8_t> decoderConfig;
    Mp4Edit edit;
    Mp4SampleTable samples;
};

// The part of the track that is heard, in media units: the encoder's delay before it
// and its padding after it are not.
struct Mp4PlaySpan {
    uint64_t start = 0;
    uint64_t length = 0;
};

struct Mp4Info {
    uint32_t movieTimescale = 0;
    Mp4AudioTrack track;
    Mp4Tags tags;
    Mp4PlaySpan playSpan() const;
    double seconds() const;
};

// True when the bytes start with a file-type box.
bool probeMp4(ByteView head);
// False when the file has no movie box or no sound track with samples, in its sample
// table or in movie fragments (moof) after it.
bool readMp4(ByteSource& file, Mp4Info& out);
// The movie's tags, which stay readable when the media data is missing or cut: false when
// the file has no movie box.
bool readMp4MovieTags(ByteSource& file, Mp4Tags& out);

struct AacConfig {
    uint8_t objectType = 0;
    uint32_t sampleRate = 0;   // of the output: the SBR rate when the config names one
    uint8_t channels = 0;      // 0 when the config leaves it to the stream
};
bool parseAacConfig(ByteView config, AacConfig& out);

}  // namespace formats
