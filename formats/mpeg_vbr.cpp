#include "formats/mpeg_vbr.h"

namespace formats {
namespace {

constexpr uint32_t kXingFrames = 1, kXingBytes = 2, kXingToc = 4, kXingQuality = 8;

// The LAME extension: a version string, then at byte 21 the delay and padding as two
// 12-bit numbers. Other encoders that write the same extension use their own names.
void readLameExtension(ByteView lame, MpegVbrHeader& out) {
    if (!lame.startsWith(0, "LAME") && !lame.startsWith(0, "L3.99") && !lame.startsWith(0, "Lav"))
        return;
    uint32_t packed;
    if (!lame.u24be(21, packed)) return;
    out.hasLame = true;
    out.encoderDelay = uint16_t(packed >> 12);
    out.encoderPadding = uint16_t(packed & 0xFFF);
}

bool readXing(ByteView xing, MpegVbrHeader& out) {
    MpegVbrHeader h;
    if (xing.startsWith(0, "Xing")) h.kind = MpegVbrKind::Xing;
    else if (xing.startsWith(0, "Info")) h.kind = MpegVbrKind::Info;
    else return false;
    uint32_t flags;
    if (!xing.u32be(4, flags)) return false;
    size_t at = 8;
    if (flags & kXingFrames) {
        if (!xing.u32be(at, h.frames)) return false;
        h.hasFrames = true;
        at += 4;
    }
    if (flags & kXingBytes) {
        if (!xing.u32be(at, h.bytes)) return false;
        h.hasBytes = true;
        at += 4;
    }
    if (flags & kXingToc) at += 100;
    if (flags & kXingQuality) at += 4;
    readLameExtension(xing.sub(at), h);
    out = h;
    return true;
}

bool readVbri(ByteView vbri, MpegVbrHeader& out) {
    uint32_t bytes, frames;
    if (!vbri.startsWith(0, "VBRI") || !vbri.u32be(10, bytes) || !vbri.u32be(14, frames))
        return false;
    MpegVbrHeader h;
    h.kind = MpegVbrKind::Vbri;
    h.hasBytes = true;
    h.bytes = bytes;
    h.hasFrames = true;
    h.frames = frames;
    out = h;
    return true;
}

}  // namespace

bool readMpegVbrHeader(ByteView frame, const MpegFrameHeader& header, MpegVbrHeader& out) {
    frame = frame.sub(0, header.frameLength);
    if (header.layer == 3) {
        // Encoders put Xing after the side information; some count the check bytes in.
        size_t at = 4 + header.sideInfoLength();
        if (readXing(frame.sub(at), out)) return true;
        if (header.crc && readXing(frame.sub(at + 2), out)) return true;
    }
    return readVbri(frame.sub(36), out);
}

}  // namespace formats
