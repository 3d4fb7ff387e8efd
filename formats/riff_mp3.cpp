/*
 * Recognises a RIFF file of form RMP3 and passes on the spans found by readRiffLayout; out stays
 * empty when the form or data chunk is wrong.
 */
#include "formats/riff_mp3.h"

#include "formats/riff.h"

namespace formats {

bool probeRiffMp3(ByteView head) {
    return head.startsWith(0, "RIFF") && head.startsWith(8, "RMP3");
}

bool readRiffMp3(ByteSource& file, RiffMp3& out) {
    out = RiffMp3();
    RiffLayout riff;
    if (!readRiffLayout(file, riff) || !riff.header.is("RMP3") || !riff.hasData) return false;
    out.audio = riff.data;
    out.infoList = riff.infoList;
    out.id3Chunk = riff.id3Chunk;
    return true;
}

}  // namespace formats
