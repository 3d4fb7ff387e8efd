// Ogg Vorbis: the identification and comment headers of the first logical stream, and its
// play length from the granule positions.
#pragma once

#include <cstdint>

#include "formats/byte_source.h"
#include "formats/vorbis_comment.h"

namespace formats {

struct VorbisIdentification {
    uint8_t channels = 0;
    uint32_t sampleRate = 0;
    int32_t bitrateMaximum = 0;  // bits per second; 0 or negative when unset
    int32_t bitrateNominal = 0;
    int32_t bitrateMinimum = 0;
};

bool parseVorbisIdentification(ByteView packet, VorbisIdentification& out);
// The comment header packet: "\x03vorbis" and the comments.
bool parseVorbisCommentPacket(ByteView packet, VorbisComments& out);

struct OggVorbisInfo {
    VorbisIdentification identification;
    bool hasComments = false;
    VorbisComments comments;
    uint32_t serial = 0;
    uint64_t firstGranule = 0;  // granule position of the page that ends the headers
    uint64_t lastGranule = 0;   // of the stream's last page; 0 when none was found
    double seconds() const;
};

// The most samples that bytes of Ogg Vorbis can play: a packet of one byte plays at most
// half of the largest block. A last granule beyond it is damage, and the last page that
// is not is taken.
uint64_t vorbisSamplesHeld(uint64_t bytes);

// False when the file does not start an Ogg stream whose first packet is a Vorbis
// identification header. Comments are read only when asked for (they can be large).
bool readOggVorbis(ByteSource& file, OggVorbisInfo& out, bool withComments);

}  // namespace formats
