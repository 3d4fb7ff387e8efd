/*
 * Names a file's format by running signature checks in a fixed order over one read of its start,
 * where the first match wins; a further read happens just to look past an ID3v2 tag.
 */
#include "formats/content_kind.h"

#include <vector>

#include "formats/aiff.h"
#include "formats/id3v2.h"
#include "formats/mp4.h"
#include "formats/ogg.h"
#include "formats/ogg_flac.h"
#include "formats/ogg_opus.h"
#include "formats/riff_mp3.h"
#include "formats/smf.h"
#include "formats/tracker_module.h"
#include "formats/wave.h"

namespace formats {

namespace {

// Behind an ID3v2 tag lies FLAC, WavPack or MPEG audio.
bool behindId3v2(ByteSource& file, ByteView head, const char (&magic)[5]) {
    Id3v2Header tag;
    if (!parseId3v2Header(head, tag)) return false;
    uint8_t found[4];
    // A file that ends before four bytes have followed the tag is no match.
    return file.read(tag.totalSize(), found, 4) == 4 && ByteView(found, 4).startsWith(0, magic);
}

}  // namespace

ContentKind sniffContent(ByteSource& file) {
    std::vector<uint8_t> buffer;
    // A shorter file gives a shorter view, not an error.
    ByteView head = file.readInto(0, kModuleProbeSize, buffer);
    if (probeWave(head)) return ContentKind::wave;
    if (probeRiffMp3(head)) return ContentKind::riffMp3;
    if (probeSmf(head)) return ContentKind::midi;
    // Must come after the three checks above, since WAVE, RMP3 and RMID files begin with RIFF too.
    if (head.startsWith(0, "RIFF")) return ContentKind::riff;
    if (probeAiff(head)) return ContentKind::aiff;
    if (head.startsWith(0, "fLaC") || behindId3v2(file, head, "fLaC")) return ContentKind::flac;
    if (head.startsWith(0, "wvpk") || behindId3v2(file, head, "wvpk")) return ContentKind::wavpack;
    if (probeMp4(head)) return ContentKind::mp4;
    ModuleHeader module;
    if (readModuleHeader(head, module)) return ContentKind::module;
    if (probeOgg(head))
        return probeOggOpus(head) ? ContentKind::opus : probeOggFlac(head) ? ContentKind::oggFlac : ContentKind::ogg;
    return ContentKind::unmarked;
}

}  // namespace formats
