#include "formats/mp4.h"

#include <cmath>
#include <cstring>

#include "formats/flac_meta.h"
#include "formats/mp4_box.h"
#include "formats/ogg_opus.h"
#include "formats/sample_limits.h"

namespace formats {

namespace {

constexpr uint32_t kAacRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                  22050, 16000, 12000, 11025, 8000,  7350};
// Channel configurations 1 to 14 of MPEG-4 audio; 0 leaves it to the stream.
constexpr uint8_t kAacChannels[] = {0, 1, 2, 3, 4, 5, 6, 8, 0, 0, 0, 7, 8, 24, 8};
constexpr size_t kAlacConfigBox = 36;
// Apple's encoder writes 4096; the format's own limit is far above any real file.
constexpr uint32_t kMaxAlacFrame = 1u << 16;

void readU64(ByteView bytes, size_t at, uint64_t& out) {
    uint32_t high = 0, low = 0;
    bytes.u32be(at, high);
    bytes.u32be(at + 4, low);
    out = uint64_t(high) << 32 | low;
}

class BitReader {
public:
    explicit BitReader(ByteView bytes) : bytes_(bytes) {}
    bool read(unsigned count, uint32_t& out) {
        out = 0;
        for (unsigned i = 0; i < count; ++i, ++bit_) {
            uint8_t byte = 0;
            if (!bytes_.u8(bit_ / 8, byte)) return false;
            out = out << 1 | uint32_t(byte >> (7 - bit_ % 8) & 1);
        }
        return true;
    }

private:
    ByteView bytes_;
    size_t bit_ = 0;
};

bool readAacRate(BitReader& bits, uint32_t& rate) {
    uint32_t index = 0;
    if (!bits.read(4, index)) return false;
    if (index == 15) return bits.read(24, rate);
    if (index >= sizeof kAacRates / sizeof kAacRates[0]) return false;
    rate = kAacRates[index];
    return true;
}

bool readObjectType(BitReader& bits, uint32_t& type) {
    if (!bits.read(5, type)) return false;
    if (type != 31) return true;
    uint32_t extended = 0;
    if (!bits.read(6, extended)) return false;
    type = 32 + extended;
    return true;
}

// An MPEG-4 descriptor's tag and length (1 to 4 bytes of 7 bits each).
bool readDescriptor(ByteView bytes, size_t& at, uint8_t& tag, ByteView& body) {
    if (!bytes.u8(at, tag)) return false;
    uint32_t length = 0;
    size_t i = 1;
    for (; i <= 4; ++i) {
        uint8_t b = 0;
        if (!bytes.u8(at + i, b)) return false;
        length = length << 7 | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    if (i > 4) return false;
    body = bytes.sub(at + i + 1, length);
    at += i + 1 + body.size();
    return true;
}

// The elementary stream descriptor of an "esds" box: the codec and its configuration.
void readEsds(ByteView esds, Mp4AudioTrack& track) {
    uint8_t version = 0, tag = 0;
    ByteView bytes = mp4FullBoxBody(esds, version), es;
    size_t at = 0;
    if (!readDescriptor(bytes, at, tag, es) || tag != 0x03) return;
    uint8_t flags = 0;
    if (!es.u8(2, flags)) return;
    size_t inner = 3;
    if (flags & 0x80) inner += 2;  // depends on another stream
    if (flags & 0x40) {            // a URL
        uint8_t length = 0;
        if (!es.u8(inner, length)) return;
        inner += 1 + size_t(length);
    }
    if (flags & 0x20) inner += 2;  // clock reference stream
    ByteView config;
    if (!readDescriptor(es, inner, tag, config) || tag != 0x04) return;
    uint8_t objectType = 0;
    uint32_t average = 0;
    if (!config.u8(0, objectType) || !config.u32be(9, average)) return;
    // MPEG-4 audio, or the three MPEG-2 AAC profiles.
    if (objectType != 0x40 && !(objectType >= 0x66 && objectType <= 0x68)) return;
    size_t specific = 13;
    ByteView asc;
    if (!readDescriptor(config, specific, tag, asc) || tag != 0x05) return;
    AacConfig aac;
    if (!parseAacConfig(asc, aac)) return;
    track.codec = Mp4Codec::aac;
    track.decoderConfig.assign(asc.data(), asc.data() + asc.size());
    track.averageBitrate = average;
    // Explicit spectral band replication doubles the samples with the rate.
    track.packetSamples = aac.objectType == 5 || aac.objectType == 29 ? 2048 : 1024;
    if (aac.sampleRate) track.sampleRate = aac.sampleRate;
    if (aac.channels) track.channels = aac.channels;
}

// Apple Lossless's "alac" box: frame length, version, bit depth, three tuning values,
// channels, run limit, frame bytes, average rate and sample rate.
void readAlac(ByteView alac, Mp4AudioTrack& track) {
    uint8_t bits = 0, channels = 0;
    uint32_t frameLength = 0, average = 0, rate = 0;
    if (alac.size() < kAlacConfigBox - 8 || !alac.u32be(4, frameLength) || !alac.u8(9, bits) ||
        !alac.u8(13, channels) || !alac.u32be(20, average) || !alac.u32be(24, rate))
        return;
    track.codec = Mp4Codec::alac;
    track.packetSamples = frameLength <= kMaxAlacFrame ? frameLength : 0;
    track.bitsPerSample = bits;
    track.channels = channels;
    track.sampleRate = rate;
    track.averageBitrate = average;
    // The decoder takes the box with its header.
    const uint8_t header[8] = {0, 0, 0, uint8_t(kAlacConfigBox), 'a', 'l', 'a', 'c'};
    track.decoderConfig.assign(header, header + 8);
    track.decoderConfig.insert(track.decoderConfig.end(), alac.data(), alac.data() + kAlacConfigBox - 8);
}

// FLAC's "dfLa" box: its metadata blocks, STREAMINFO first.
void readDfla(ByteView dfla, Mp4AudioTrack& track) {
    uint8_t version = 0, type = 0;
    ByteView blocks = mp4FullBoxBody(dfla, version);
    FlacStreamInfo info;
    if (!blocks.u8(0, type) || (type & 0x7F) != 0 || !parseFlacStreamInfo(blocks.sub(4, 34), info)) return;
    track.codec = Mp4Codec::flac;
    track.sampleRate = info.sampleRate;
    track.channels = info.channels;
    track.bitsPerSample = info.bitsPerSample;
    track.packetSamples = info.maxBlockSize;
    ByteView streamInfo = blocks.sub(4, 34);
    track.decoderConfig.assign(streamInfo.data(), streamInfo.data() + streamInfo.size());
}

// Opus's "dOps" box: OpusHead's fields, big-endian, after a version of its own.
void readDops(ByteView dops, Mp4AudioTrack& track) {
    uint8_t version = 0, channels = 0, family = 0;
    uint16_t preSkip = 0, gain = 0;
    uint32_t inputRate = 0;
    if (!dops.u8(0, version) || version != 0 || !dops.u8(1, channels) || !dops.u16be(2, preSkip) ||
        !dops.u32be(4, inputRate) || !dops.u16be(8, gain) || !dops.u8(10, family))
        return;
    std::vector<uint8_t> head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, channels,
                                 uint8_t(preSkip), uint8_t(preSkip >> 8), uint8_t(inputRate), uint8_t(inputRate >> 8),
                                 uint8_t(inputRate >> 16), uint8_t(inputRate >> 24), uint8_t(gain), uint8_t(gain >> 8),
                                 family};
    ByteView table = dops.sub(11);
    head.insert(head.end(), table.data(), table.data() + table.size());
    OpusHead parsed;
    if (!parseOpusHead(ByteView(head.data(), head.size()), parsed)) return;
    track.codec = Mp4Codec::opus;
    track.sampleRate = kOpusRate;
    track.channels = channels;
    track.packetSamples = kOpusRate * 120 / 1000;
    track.decoderConfig = std::move(head);
}

// A codec box among the sample entry's children, or inside the QuickTime "wave" box.
ByteView codecBox(ByteView children, const char (&type)[5]) {
    ByteView found = findMp4Box(children, type);
    return found.empty() ? findMp4Box(findMp4Box(children, "wave"), type) : found;
}

// The first sample entry of stsd: an audio entry's channels, rate and codec.
void readSampleEntry(ByteView stsd, Mp4AudioTrack& track) {
    uint8_t version = 0;
    ByteView entries = mp4FullBoxBody(stsd, version).sub(4);
    Mp4Box entry;
    if (!Mp4BoxWalker(entries).next(entry)) return;
    uint16_t entryVersion = 0, channels = 0, sampleSize = 0;
    uint32_t rate = 0;
    if (!entry.body.u16be(8, entryVersion) || !entry.body.u16be(16, channels) ||
        !entry.body.u16be(18, sampleSize) || !entry.body.u32be(24, rate))
        return;
    track.channels = channels;
    track.sampleRate = rate >> 16;
    size_t children = 28;
    if (entryVersion == 1) children = 44;
    if (entryVersion == 2) {
        // QuickTime's third layout: the rate as a double, the channels as 32 bits.
        uint32_t wide = 0;
        uint64_t bits = 0;
        if (!entry.body.u32be(40, wide)) return;
        readU64(entry.body, 32, bits);
        double exact;
        static_assert(sizeof exact == sizeof bits);
        std::memcpy(&exact, &bits, sizeof bits);
        track.sampleRate = exact > 0 && exact <= kMaxSampleRate ? uint32_t(exact) : 0;
        track.channels = wide;
        children = 64;
    }
    ByteView body = entry.body.sub(children);
    if (entry.is("mp4a")) readEsds(codecBox(body, "esds"), track);
    if (entry.is("alac")) readAlac(codecBox(body, "alac"), track);
    if (entry.is("fLaC")) readDfla(codecBox(body, "dfLa"), track);
    if (entry.is("Opus")) readDops(codecBox(body, "dOps"), track);
}

// The first edit that plays media; an empty edit (a pause before it) is passed over.
void readEdit(ByteView edts, Mp4Edit& edit) {
    uint8_t version = 0;
    ByteView elst = mp4FullBoxBody(findMp4Box(edts, "elst"), version);
    uint32_t count = 0;
    if (!elst.u32be(0, count)) return;
    const size_t entrySize = version == 1 ? 20 : 12;
    for (uint32_t i = 0; i < count && elst.has(4 + entrySize * i, entrySize); ++i) {
        size_t at = 4 + entrySize * i;
        uint64_t duration = 0, time = 0;
        if (version == 1) {
            readU64(elst, at, duration);
            readU64(elst, at + 8, time);
        } else {
            uint32_t narrowDuration = 0, narrowTime = 0;
            elst.u32be(at, narrowDuration);
            elst.u32be(at + 4, narrowTime);
            duration = narrowDuration;
            time = uint64_t(int64_t(int32_t(narrowTime)));
        }
        int64_t mediaTime = int64_t(time);
        if (mediaTime == -1) continue;
        if (mediaTime < 0) return;
        edit = {true, uint64_t(mediaTime), duration};
        return;
    }
}

// A track that lasts longer than its packets can play (a timescale of 1, a time delta of
// 2^31) has lying times: each packet is given the length its codec decodes it to, and
// the edit, counted in the same lying units, is dropped.
void retimeIfUnbelievable(Mp4AudioTrack& track) {
    if (!track.packetSamples || !track.sampleRate) return;
    double most = double(track.samples.count()) * track.packetSamples / track.sampleRate;
    if (double(track.samples.totalDuration()) / track.timescale <= most) return;
    track.timescale = track.sampleRate;
    track.samples.retime(track.packetSamples);
    track.edit = Mp4Edit();
}

bool readTrack(ByteView trak, uint64_t fileSize, bool fragmented, Mp4AudioTrack& track) {
    ByteView mdia = findMp4Box(trak, "mdia");
    uint8_t version = 0;
    ByteView hdlr = mp4FullBoxBody(findMp4Box(mdia, "hdlr"), version);
    if (!hdlr.startsWith(4, "soun")) return false;
    ByteView mdhd = mp4FullBoxBody(findMp4Box(mdia, "mdhd"), version);
    if (!mdhd.u32be(version == 1 ? 16 : 8, track.timescale) || track.timescale == 0) return false;
    ByteView stbl = findMp4Box(findMp4Box(mdia, "minf"), "stbl");
    readSampleEntry(findMp4Box(stbl, "stsd"), track);
    readEdit(findMp4Box(trak, "edts"), track.edit);
    Mp4SampleBoxes boxes = {findMp4Box(stbl, "stsz"), findMp4Box(stbl, "stco"), findMp4Box(stbl, "co64"),
                            findMp4Box(stbl, "stsc"), findMp4Box(stbl, "stts")};
    uint8_t tkhdVersion = 0;
    ByteView tkhd = mp4FullBoxBody(findMp4Box(trak, "tkhd"), tkhdVersion);
    tkhd.u32be(tkhdVersion == 1 ? 16 : 8, track.trackId);
    // A fragmented file's table is empty: its samples come in the fragments.
    return (track.samples.build(boxes, fileSize) || fragmented) &&
           playableSampleFormat(track.sampleRate ? track.sampleRate : track.timescale, track.channels);
}

// What a fragment's samples are when its boxes do not say: the movie's trex for the track,
// then the fragment's tfhd.
struct FragmentDefaults {
    uint32_t duration = 0, size = 0;
};

FragmentDefaults trackDefaults(ByteView moov, uint32_t trackId) {
    FragmentDefaults defaults;
    Mp4BoxWalker walker(findMp4Box(moov, "mvex"));
    Mp4Box box;
    uint8_t version = 0;
    uint32_t id = 0;
    while (walker.next(box)) {
        ByteView trex = mp4FullBoxBody(box.body, version);
        if (!box.is("trex") || !trex.u32be(0, id) || id != trackId) continue;
        trex.u32be(8, defaults.duration);
        trex.u32be(12, defaults.size);
        break;
    }
    return defaults;
}

constexpr uint32_t kBaseOffsetGiven = 0x1, kDescriptionGiven = 0x2, kDurationGiven = 0x8, kSizeGiven = 0x10,
                   kFlagsGiven = 0x20;
constexpr uint32_t kRunDataOffset = 0x1, kRunFirstFlags = 0x4, kRunDurations = 0x100, kRunSizes = 0x200,
                   kRunFlags = 0x400, kRunCompositionOffsets = 0x800;
// A fragment's box is a table of a few thousand samples; more is not a real file's.
constexpr size_t kMaxFragmentBox = 16u << 20;

// The samples of one traf whose tfhd names the track; false when the file ends the walk.
bool readTrackFragment(ByteView traf, uint64_t moofStart, uint64_t fileSize, FragmentDefaults defaults,
                       Mp4AudioTrack& track) {
    uint8_t version = 0;
    uint32_t flags = 0, id = 0;
    ByteView tfhd = findMp4Box(traf, "tfhd");
    if (!tfhd.u32be(0, flags) || !tfhd.u32be(4, id) || id != track.trackId) return true;
    flags &= 0xFFFFFF;
    size_t at = 8;
    uint64_t base = moofStart;
    if (flags & kBaseOffsetGiven) {
        uint32_t high = 0, low = 0;
        tfhd.u32be(at, high);
        tfhd.u32be(at + 4, low);
        base = uint64_t(high) << 32 | low;
        at += 8;
    }
    if (flags & kDescriptionGiven) at += 4;
    if ((flags & kDurationGiven) && tfhd.u32be(at, defaults.duration)) at += 4;
    if ((flags & kSizeGiven) && tfhd.u32be(at, defaults.size)) at += 4;
    if (flags & kFlagsGiven) at += 4;
    uint64_t next = base;  // where a run without a data offset starts
    Mp4BoxWalker walker(traf);
    Mp4Box box;
    while (walker.next(box)) {
        if (!box.is("trun")) continue;
        ByteView trun = mp4FullBoxBody(box.body, version);
        uint32_t runFlags = 0, count = 0;
        if (!box.body.u32be(0, runFlags) || !trun.u32be(0, count)) continue;
        size_t field = 4;
        uint64_t offset = next;
        uint32_t dataOffset = 0;
        if ((runFlags & kRunDataOffset) && trun.u32be(field, dataOffset)) {
            offset = base + uint64_t(int64_t(int32_t(dataOffset)));
            field += 4;
        }
        if (runFlags & kRunFirstFlags) field += 4;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t duration = defaults.duration, size = defaults.size;
            if ((runFlags & kRunDurations) && !trun.u32be(field, duration)) return true;
            if (runFlags & kRunDurations) field += 4;
            if ((runFlags & kRunSizes) && !trun.u32be(field, size)) return true;
            if (runFlags & kRunSizes) field += 4;
            if (runFlags & kRunFlags) field += 4;
            if (runFlags & kRunCompositionOffsets) field += 4;
            if (!track.samples.append(offset, size, duration, fileSize)) return false;
            offset += size;
        }
        next = offset;
    }
    return true;
}

// The samples that movie fragments after the movie box add to the track.
void readFragments(ByteSource& file, ByteView moov, Mp4AudioTrack& track) {
    const FragmentDefaults defaults = trackDefaults(moov, track.trackId);
    Mp4TopLevelWalker walker(file);
    Mp4FileBox box;
    std::vector<uint8_t> bytes;
    while (walker.next(box)) {
        if (!box.is("moof") || box.body.size > kMaxFragmentBox) continue;
        ByteView moof = file.readInto(box.body.offset, size_t(box.body.size), bytes);
        Mp4BoxWalker trafs(moof);
        Mp4Box traf;
        while (trafs.next(traf))
            if (traf.is("traf") && !readTrackFragment(traf.body, box.start, file.size(), defaults, track)) return;
    }
}

}  // namespace

bool parseAacConfig(ByteView config, AacConfig& out) {
    BitReader bits(config);
    uint32_t type = 0, rate = 0, channels = 0;
    if (!readObjectType(bits, type) || !readAacRate(bits, rate) || !bits.read(4, channels)) return false;
    out.objectType = uint8_t(type);
    out.sampleRate = rate;
    out.channels = channels < sizeof kAacChannels ? kAacChannels[channels] : 0;
    // Spectral band replication (5) and parametric stereo (29) name the output rate next.
    uint32_t extended = 0;
    if ((type == 5 || type == 29) && readAacRate(bits, extended)) out.sampleRate = extended;
    return rate != 0;
}

bool probeMp4(ByteView head) { return head.startsWith(4, "ftyp"); }

Mp4PlaySpan Mp4Info::playSpan() const {
    const uint64_t total = track.samples.totalDuration();
    Mp4PlaySpan whole = {0, total};
    const Mp4Edit& edit = track.edit;
    bool edited = edit.present && edit.mediaTime < total;
    Mp4PlaySpan span = whole;
    if (edited) {
        uint64_t rest = total - edit.mediaTime;
        span = {edit.mediaTime, rest};
        if (edit.segmentDuration && movieTimescale) {
            double length = std::round(double(edit.segmentDuration) * track.timescale / movieTimescale);
            // An edit counted in a coarser clock than the media's stands for the rest of
            // the track when it ends within one of its ticks of the end.
            double tick = std::ceil(double(track.timescale) / movieTimescale);
            if (length + tick < double(rest)) span.length = uint64_t(length);
        }
    }
    // Older encoders say it only in the gapless note, beside an edit that shows all.
    bool trivial = !edited || (span.start == 0 && span.length == total);
    const Mp4Gapless& note = tags.gapless;
    if (trivial && note.present && note.priming < total) {
        uint64_t rest = total - note.priming;
        span = {note.priming, note.samples && note.samples < rest ? note.samples : rest};
    }
    return span;
}

double Mp4Info::seconds() const {
    return track.timescale ? double(playSpan().length) / track.timescale : 0;
}

namespace {

bool readMovieBox(ByteSource& file, std::vector<uint8_t>& bytes, ByteView& moov) {
    uint8_t head[8];
    FileSpan moovSpan;
    if (file.read(0, head, 8) != 8 || !probeMp4(ByteView(head, 8)) || !findTopLevelMp4Box(file, "moov", moovSpan) ||
        moovSpan.size > kMaxMp4MovieBox)
        return false;
    moov = file.readInto(moovSpan.offset, size_t(moovSpan.size), bytes);
    return true;
}

}  // namespace

bool readMp4MovieTags(ByteSource& file, Mp4Tags& out) {
    out = Mp4Tags();
    std::vector<uint8_t> bytes;
    ByteView moov;
    if (!readMovieBox(file, bytes, moov)) return false;
    readMp4Tags(moov, out);
    return true;
}

bool readMp4(ByteSource& file, Mp4Info& out) {
    out = Mp4Info();
    std::vector<uint8_t> bytes;
    ByteView moov;
    if (!readMovieBox(file, bytes, moov)) return false;
    uint8_t version = 0;
    ByteView mvhd = mp4FullBoxBody(findMp4Box(moov, "mvhd"), version);
    mvhd.u32be(version == 1 ? 16 : 8, out.movieTimescale);
    // The first sound track of a codec we know, else the first sound track.
    const bool fragmented = !findMp4Box(moov, "mvex").empty();
    Mp4BoxWalker walker(moov);
    Mp4Box box;
    bool found = false;
    while (walker.next(box)) {
        if (!box.is("trak")) continue;
        Mp4AudioTrack track;
        if (!readTrack(box.body, file.size(), fragmented, track)) continue;
        if (!found || (out.track.codec == Mp4Codec::unknown && track.codec != Mp4Codec::unknown))
            out.track = std::move(track);
        found = true;
        if (out.track.codec != Mp4Codec::unknown) break;
    }
    if (!found) return false;
    if (fragmented) readFragments(file, moov, out.track);
    if (out.track.samples.count() == 0) return false;
    retimeIfUnbelievable(out.track);
    readMp4Tags(moov, out.tags);
    return true;
}

}  // namespace formats
