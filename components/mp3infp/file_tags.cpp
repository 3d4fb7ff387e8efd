/*
 * Reads the tags of an audio file into one TagSet, picking the reader by the file's content rather
 * than its name. A reader first lets the format's parser accept the file, then sets the type and
 * adds the values of the tags it finds. For MPEG audio a suffix such as "_v1" keeps the values of
 * each kind of tag apart, and tagKinds records which kinds gave some. Other formats add their
 * values without a suffix, so there the order of adding matters.
 */
#include "components/mp3infp/file_tags.h"

#include <algorithm>
#include <vector>

#include "components/mp3infp/cp932_text.h"
#include "components/mp3infp/mp3infp_api.h"
#include "components/mp3infp/tag_values.h"
#include "formats/aiff.h"
#include "formats/content_kind.h"
#include "formats/flac_meta.h"
#include "formats/mp4.h"
#include "formats/mpeg_audio.h"
#include "formats/ogg_flac.h"
#include "formats/ogg_opus.h"
#include "formats/ogg_vorbis.h"
#include "formats/riff.h"
#include "formats/wavpack.h"

namespace mp3infp {
namespace {

// An ID3v2 tag kept in a chunk of a RIFF or AIFF file, read no further than the chunk.
bool readChunkId3v2(formats::ByteSource& file, formats::FileSpan chunk, formats::Id3v2Tag& tag) {
    // An empty span means the file has no such chunk.
    if (chunk.empty()) return false;
    // Declared out here so that the storage behind the view lives until the tag is parsed. A chunk
    // longer than the cap is read only up to it.
    std::vector<uint8_t> bytes;
    formats::ByteView bytesOfChunk = formats::readSpan(file, chunk, formats::kId3v2ReadCap, bytes);
    return formats::readId3v2Tag(bytesOfChunk, tag);
}

// Reads at most 4096 bytes and keeps what stands before the first zero byte: "Song" padded with
// two zeros gives "Song". A text without a zero is kept whole, since find then returns the end and
// nothing is erased.
std::string chunkText(formats::ByteSource& file, formats::FileSpan chunk) {
    std::vector<uint8_t> bytes;
    formats::ByteView view = formats::readSpan(file, chunk, 4096, bytes);
    std::string text(reinterpret_cast<const char*>(view.data()), view.size());
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return cp932FromEightBit(text);
}

// The tags at the end of an MPEG file: ID3v1, and APE at the very end or before ID3v1.
void readTrailingTags(formats::ByteSource& file, TagSet& out) {
    formats::Id3v1Tag v1;
    bool hasV1 = formats::readId3v1Tag(file, v1);
    // The kind is recorded only when the tag is there and the add call also returns true, so
    // finding a tag is not enough.
    if (hasV1 && addId3v1Values(v1, "_v1", out)) out.tagKinds |= kMp3infpId3v1;
    formats::ApeTag ape;
    // An APE tag in front of an ID3v1 tag ends where that one begins. In a file of 10000 bytes
    // with an ID3v1 tag of 128 bytes, the search is made at 9872; without one, at 10000.
    uint64_t end = file.size() - (hasV1 ? formats::kId3v1Size : 0);
    // Version 1000 is APEv1; any other number is recorded as APEv2.
    if (formats::readApeTag(file, end, ape) && addApeValues(ape, "_APE", out))
        out.tagKinds |= ape.location.version == 1000 ? kMp3infpApeV1 : kMp3infpApeV2;
}

bool readMpegTags(formats::ByteSource& file, TagSet& out) {
    formats::Id3v2Tag v2;
    bool hasV2 = formats::readId3v2Tag(file, 0, v2);
    // An ID3v2 tag at the start is proof enough of an MPEG file. Without one a frame must be found
    // in the audio range, or other data would pass as MPEG. Only the fact that a frame exists
    // counts; its offset and header are not used further.
    if (!hasV2) {
        formats::MpegAudioRange range = formats::mpegAudioRange(file);
        uint64_t offset;
        formats::MpegFrameHeader header;
        if (!formats::findMpegFrame(file, range.begin, range.end, offset, header)) return false;
    }
    out.type = kMp3infpMpeg;
    if (hasV2 && addId3v2Values(v2, "_v2", out)) out.tagKinds |= kMp3infpId3v2;
    readTrailingTags(file, out);
    return true;
}

bool readRiffTags(formats::ByteSource& file, TagSet& out) {
    formats::RiffLayout riff;
    if (!formats::readRiffLayout(file, riff)) return false;
    std::vector<formats::RiffInfoItem> info;
    if (!riff.infoList.empty()) info = formats::readRiffInfo(file, riff.infoList);
    formats::Id3v2Tag id3;
    // Both tag sources are read before the form type is looked at, because both accepted forms use
    // them.
    bool hasId3 = readChunkId3v2(file, riff.id3Chunk, id3);

    if (riff.header.is("WAVE")) {
        out.type = kMp3infpWave;
        // INFO goes in before ID3, the reverse of the AIFF order, and both without a suffix.
        // tagKinds is not touched for WAVE.
        addRiffInfoValues(info, "", out);
        if (hasId3) addId3v2Values(id3, "", out);
        return true;
    }
    // MPEG audio in a RIFF wrapper is reported as MPEG. Its INFO values get a suffix of their own,
    // and the tags of a plain MPEG file are also looked for at the end of the whole file.
    if (riff.header.is("RMP3")) {
        out.type = kMp3infpMpeg;
        if (addRiffInfoValues(info, "_rmp", out)) out.tagKinds |= kMp3infpRiffMp3Info;
        if (hasId3 && addId3v2Values(id3, "_v2", out)) out.tagKinds |= kMp3infpId3v2;
        readTrailingTags(file, out);
        return true;
    }
    // Any other RIFF form is refused with nothing written to the set.
    return false;
}

bool readAiffTags(formats::ByteSource& file, TagSet& out) {
    formats::PcmStream aiff;
    if (!formats::readAiff(file, aiff)) return false;
    out.type = kMp3infpAiff;
    formats::Id3v2Tag id3;
    if (readChunkId3v2(file, aiff.id3Chunk, id3)) addId3v2Values(id3, "", out);
    // The text chunks fill in what an ID3 chunk did not give.
    if (!aiff.nameChunk.empty()) out.add("INAM", chunkText(file, aiff.nameChunk));
    if (!aiff.authorChunk.empty()) out.add("IART", chunkText(file, aiff.authorChunk));
    return true;
}

bool readOggTags(formats::ByteSource& file, TagSet& out) {
    formats::OggVorbisInfo ogg;
    if (!formats::readOggVorbis(file, ogg, true)) return false;
    out.type = kMp3infpOggVorbis;
    // A stream without comments is still a known file: the result is true with the type set and no
    // values. The FLAC and Opus readers do the same.
    if (ogg.hasComments) addVorbisValues(ogg.comments, out);
    return true;
}

// Like the other readers, it returns false only before it has written to the set. The MPEG reader
// can therefore follow on the same set when this one refuses.
bool readFlacTags(formats::ByteSource& file, TagSet& out) {
    formats::FlacInfo flac;
    if (!formats::readFlac(file, flac, true)) return false;
    out.type = kMp3infpFlac;
    if (flac.hasComments) addVorbisValues(flac.comments, out);
    return true;
}

bool readOggFlacTags(formats::ByteSource& file, TagSet& out) {
    formats::OggFlacInfo flac;
    if (!formats::readOggFlac(file, flac, true)) return false;
    // FLAC inside Ogg gets the same type as a plain FLAC file, so the type does not tell the two
    // apart.
    out.type = kMp3infpFlac;
    if (flac.hasComments) addVorbisValues(flac.comments, out);
    return true;
}

bool readOpusTags(formats::ByteSource& file, TagSet& out) {
    formats::OggOpusInfo opus;
    if (!formats::readOggOpus(file, opus, true)) return false;
    out.type = kMp3infpOggOpus;
    if (opus.hasComments) addVorbisValues(opus.comments, out);
    return true;
}

// Only the movie box: a file whose media data is missing or cut keeps its tags there.
bool readMp4FileTags(formats::ByteSource& file, TagSet& out) {
    formats::Mp4Tags tags;
    if (!formats::readMp4MovieTags(file, tags)) return false;
    out.type = kMp3infpMp4;
    // Whether any value was added does not matter here; a readable movie box makes the file known.
    addMp4Values(tags, out);
    return true;
}

// An APE tag at the end, where WavPack's tools write it; an ID3v1 tag fills in.
bool readWavpackTags(formats::ByteSource& file, TagSet& out) {
    formats::WavpackInfo wavpack;
    if (!formats::readWavpack(file, wavpack)) return false;
    out.type = kMp3infpWavpack;
    formats::Id3v1Tag v1;
    bool hasV1 = formats::readId3v1Tag(file, v1);
    formats::ApeTag ape;
    // As in MPEG files, the APE tag is looked for in front of an ID3v1 tag when there is one.
    if (formats::readApeTag(file, file.size() - (hasV1 ? formats::kId3v1Size : 0), ape)) addApeValues(ape, "", out);
    if (hasV1) addId3v1Values(v1, "", out);
    return true;
}

}  // namespace

// The set is emptied first, so nothing of an earlier file stays in it. True means that the format
// was recognised, not that tags were found.
bool readFileTags(formats::ByteSource& file, TagSet& out) {
    out.clear();
    bool known = false;
    switch (formats::sniffContent(file)) {
    case formats::ContentKind::wave:
    case formats::ContentKind::riffMp3:
    // Goes to the same reader, which decides by the form type and refuses what is neither WAVE nor
    // RMP3.
    case formats::ContentKind::riff:
        known = readRiffTags(file, out);
        break;
    case formats::ContentKind::aiff:
        known = readAiffTags(file, out);
        break;
    case formats::ContentKind::ogg:
        known = readOggTags(file, out);
        break;
    case formats::ContentKind::flac:
        // A broken stream information block may still front MPEG audio.
        known = readFlacTags(file, out) || readMpegTags(file, out);
        break;
    // Content with no known mark may still be MPEG audio, so the reader has to find a tag or a
    // frame before it accepts the file.
    case formats::ContentKind::unmarked:
        known = readMpegTags(file, out);
        break;
    case formats::ContentKind::opus:
        known = readOpusTags(file, out);
        break;
    case formats::ContentKind::oggFlac:
        known = readOggFlacTags(file, out);
        break;
    case formats::ContentKind::mp4:
        known = readMp4FileTags(file, out);
        break;
    case formats::ContentKind::wavpack:
        known = readWavpackTags(file, out);
        break;
    // No tags are read for these kinds, so known stays false and the caller gets an empty set.
    case formats::ContentKind::midi:
    case formats::ContentKind::module:
        break;
    }
    if (!known) out.clear();
    return known;
}

}  // namespace mp3infp
