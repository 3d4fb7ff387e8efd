// Ogg Opus: the identification header (OpusHead) and comment header (OpusTags) of the
// first logical stream, and its play length from the granule positions, which count
// samples at 48 kHz whatever rate the recording had, the decoder's pre-skip included.
#pragma once

#include <cstdint>

#include "formats/byte_source.h"
#include "formats/vorbis_comment.h"

namespace formats {

constexpr uint32_t kOpusRate = 48000;

struct OpusHead {
    uint8_t channels = 0;
    uint16_t preSkip = 0;          // samples at 48 kHz the decoder drops at the start
    uint32_t inputSampleRate = 0;  // of the recording; informational, 0 when unset
    int16_t outputGain = 0;        // Q7.8 dB
    uint8_t mappingFamily = 0;
};

bool parseOpusHead(ByteView packet, OpusHead& out);
// The comment header packet: "OpusTags" and the comments in the Vorbis layout.
bool parseOpusTagsPacket(ByteView packet, VorbisComments& out);
// True when head starts an Ogg stream whose first packet is an OpusHead: what tells Opus
// from Vorbis in the same container.
bool probeOggOpus(ByteView head);

struct OggOpusInfo {
    OpusHead head;
    bool hasComments = false;
    VorbisComments comments;
    uint32_t serial = 0;
    uint64_t lastGranule = 0;  // of the stream's last page; 0 when none was found
    double seconds() const;
};

// The most samples that bytes of Ogg Opus can play: a packet of one byte plays at most
// 120 ms. A last granule beyond it is damage, and the last page that is not is taken.
uint64_t opusSamplesHeld(uint64_t bytes);

// False when the file does not start an Ogg stream whose first packet is an OpusHead.
// Comments are read only when asked for (they can be large).
bool readOggOpus(ByteSource& file, OggOpusInfo& out, bool withComments);

}  // namespace formats
