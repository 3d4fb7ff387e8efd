// The header some encoders put in the first frame of an MPEG audio stream in place of
// audio: Xing ("Xing" for VBR, "Info" for CBR) or VBRI, with the stream's frame count,
// and the LAME extension of the Xing header with the encoder delay and padding.
#pragma once

#include <cstdint>

#include "formats/byte_view.h"
#include "formats/mpeg_frame.h"

namespace formats {

enum class MpegVbrKind : uint8_t { Xing, Info, Vbri };

struct MpegVbrHeader {
    MpegVbrKind kind = MpegVbrKind::Xing;
    bool hasFrames = false;
    uint32_t frames = 0;       // audio frames after the header frame
    bool hasBytes = false;
    uint32_t bytes = 0;        // stream bytes as the encoder counted them
    bool hasLame = false;
    uint16_t encoderDelay = 0;    // samples the encoder added at the start
    uint16_t encoderPadding = 0;  // and at the end
};

// Looks for a VBR header in frame, the bytes of the stream's first frame (header
// included) as far as they were read. False when there is none.
bool readMpegVbrHeader(ByteView frame, const MpegFrameHeader& header, MpegVbrHeader& out);

}  // namespace formats
