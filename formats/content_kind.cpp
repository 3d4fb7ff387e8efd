#include "formats/content_kind.h"

#include <vector>

#include "formats/aiff.h"
#include "formats/id3v2.h"
#include "formats/ogg.h"
#include "formats/riff_mp3.h"
#include "formats/smf.h"
#include "formats/tracker_module.h"
#include "formats/wave.h"

namespace formats {

namespace {

// Behind an ID3v2 tag lies either FLAC or MPEG audio.
bool flacBehindId3v2(ByteSource& file, ByteView head) {
    Id3v2Header tag;
    if (!parseId3v2Header(head, tag)) return false;
    uint8_t magic[4];
    return file.read(tag.totalSize(), magic, 4) == 4 && ByteView(magic, 4).startsWith(0, "fLaC");
}

}  // namespace

ContentKind sniffContent(ByteSource& file) {
    std::vector<uint8_t> buffer;
    ByteView head = file.readInto(0, kModuleProbeSize, buffer);
    if (probeWave(head)) return ContentKind::wave;
    if (probeRiffMp3(head)) return ContentKind::riffMp3;
    if (probeSmf(head)) return ContentKind::midi;
    if (head.startsWith(0, "RIFF")) return ContentKind::riff;
    if (probeAiff(head)) return ContentKind::aiff;
    if (head.startsWith(0, "fLaC") || flacBehindId3v2(file, head)) return ContentKind::flac;
    ModuleHeader module;
    if (readModuleHeader(head, module)) return ContentKind::module;
    if (probeOgg(head)) return ContentKind::ogg;
    return ContentKind::unmarked;
}

}  // namespace formats
