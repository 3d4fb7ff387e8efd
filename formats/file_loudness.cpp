/*
 * Sniffs the file's content once, then runs the one tag reader that fits the kind found. The
 * helpers parse a tag into a local object and pass it on to be turned into loudness values, which
 * gather in a single result. A parse that fails is not reported: the result keeps what it held, so
 * a caller cannot tell a damaged tag from an absent one.
 */
#include "formats/file_loudness.h"

#include <vector>

#include "formats/aiff.h"
#include "formats/content_kind.h"
#include "formats/flac_meta.h"
#include "formats/id3v1.h"
#include "formats/mp4.h"
#include "formats/ogg_flac.h"
#include "formats/ogg_opus.h"
#include "formats/ogg_vorbis.h"
#include "formats/riff.h"

namespace formats {
namespace {

void readChunkLoudness(ByteSource& file, FileSpan chunk, Loudness& out) {
    if (chunk.empty()) return;
    std::vector<uint8_t> bytes;
    Id3v2Tag tag;
    if (readId3v2Tag(readSpan(file, chunk, kId3v2ReadCap, bytes), tag)) readId3v2Loudness(tag, out);
}

// An APE tag at the very end or before an ID3v1 tag.
void readTrailingApeLoudness(ByteSource& file, Loudness& out) {
    Id3v1Tag v1;
    // The ID3v1 reader fails on sources under 128 bytes, so the subtraction cannot wrap. With a
    // tag, a 5000-byte file gives an end of 4872.
    const uint64_t end = file.size() - (readId3v1Tag(file, v1) ? kId3v1Size : 0);
    ApeTag ape;
    if (readApeTag(file, end, ape)) readApeLoudness(ape, out);
}

// The comments of a stream whose reader takes them when asked: FLAC, Ogg Vorbis, Ogg
// FLAC, Opus.
template <class Info, bool (*read)(ByteSource&, Info&, bool)>
void readCommentLoudness(ByteSource& file, Loudness& out) {
    Info info;
    // The true asks for comments: without it readFlac leaves hasComments false even when the block
    // is there.
    if (read(file, info, true) && info.hasComments) readVorbisLoudness(info.comments, out);
}

}  // namespace

Loudness readFileLoudness(ByteSource& file) {
    Loudness out;
    switch (sniffContent(file)) {
    case ContentKind::unmarked:
    case ContentKind::wavpack: {
        // ID3v2 before APE: the first value of each kind stays.
        Id3v2Tag tag;
        if (readId3v2Tag(file, 0, tag)) readId3v2Loudness(tag, out);
        readTrailingApeLoudness(file, out);
        break;
    }
    case ContentKind::wave:
    case ContentKind::riffMp3: {
        RiffLayout riff;
        if (readRiffLayout(file, riff)) readChunkLoudness(file, riff.id3Chunk, out);
        break;
    }
    case ContentKind::aiff: {
        PcmStream aiff;
        if (readAiff(file, aiff)) readChunkLoudness(file, aiff.id3Chunk, out);
        break;
    }
    case ContentKind::flac: readCommentLoudness<FlacInfo, readFlac>(file, out); break;
    case ContentKind::ogg: readCommentLoudness<OggVorbisInfo, readOggVorbis>(file, out); break;
    case ContentKind::oggFlac: readCommentLoudness<OggFlacInfo, readOggFlac>(file, out); break;
    case ContentKind::opus: readCommentLoudness<OggOpusInfo, readOggOpus>(file, out); break;
    case ContentKind::mp4: {
        Mp4Tags tags;
        // This replaces the result instead of adding to it, which loses nothing because no other
        // reader has run for this kind.
        if (readMp4MovieTags(file, tags)) out = tags.loudness;
        break;
    }
    case ContentKind::riff:
    case ContentKind::midi:
    case ContentKind::module:
        break;
    }
    return out;
}

}  // namespace formats
