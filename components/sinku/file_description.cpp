/*
 * Turns the contents of a file into a format code, a short rates text and a play length in
 * seconds. describeFile hands an empty description to describeAny, which sniffs the kind of
 * content and passes the file to the helper for that kind; content without a case of its own is
 * tried as bare MPEG audio. Each helper lets its reader accept the file before it writes a field,
 * so a refusal leaves the description unchanged for a further attempt. The length is set before
 * the average bit rate that is worked out from it, and describeFile checks it last, before the
 * caller's copy is touched.
 */
#include "components/sinku/file_description.h"

#include <cstdio>
#include <vector>

#include "components/sinku/file_info_block.h"
#include "components/sinku/format_text.h"
#include "formats/aiff.h"
#include "formats/content_kind.h"
#include "formats/flac_length.h"
#include "formats/flac_meta.h"
#include "formats/mp4.h"
#include "formats/mpeg_audio.h"
#include "formats/ogg_flac.h"
#include "formats/ogg_opus.h"
#include "formats/ogg_vorbis.h"
#include "formats/riff_mp3.h"
#include "formats/smf.h"
#include "formats/tracker_module.h"
#include "formats/wave.h"
#include "formats/wavpack.h"

namespace sinku {

namespace {

using namespace formats;

// The text goes in through "%s" so that a percent sign in it would be copied, not read as a
// format. Text beyond 63 characters is cut to leave room for the NUL.
void setText(FileDescription& out, const char* text) {
    std::snprintf(out.formatText, sizeof out.formatText, "%s", text);
}

// Serves both WAVE and AIFF, with the caller choosing the code. The byte rate is widened to 64
// bits before the multiplication so that it cannot wrap: 176400 bytes per second gives 1411200
// bits, shown as 1411_kb/s.
bool describePcm(const PcmStream& s, int32_t code, FileDescription& out) {
    bool uncompressed = s.formatTag == kWaveFormatPcm || s.formatTag == kWaveFormatFloat;
    out.fileFormat = code;
    formatRatesText(s.sampleRate, uint64_t(s.avgBytesPerSec) * 8, false, out.formatText,
                    sizeof out.formatText);
    // The length comes from the most exact source at hand: counted frames for plain samples, then
    // the frame count stored for coded data, and last the data size over the byte rate. With none
    // of these it stays 0.
    if (uncompressed)
        out.seconds = double(s.frames()) / s.sampleRate;
    else if (s.factFrames)
        out.seconds = double(s.factFrames) / s.sampleRate;
    else if (s.avgBytesPerSec)
        out.seconds = double(s.dataSize) / s.avgBytesPerSec;
    return true;
}

bool describeMpeg(const MpegStreamInfo& info, FileDescription& out) {
    out.fileFormat = kFileFormatMpeg;
    formatRatesText(info.first.sampleRate, info.bitrate, info.vbr, out.formatText,
                    sizeof out.formatText);
    out.seconds = info.seconds;
    return true;
}

bool describeOgg(ByteSource& file, FileDescription& out) {
    OggVorbisInfo info;
    if (!readOggVorbis(file, info, false)) return false;
    out.fileFormat = kFileFormatOggVorbis;
    out.seconds = info.seconds();
    // The nominal rate is what the encoder aimed at; without one, the average.
    uint64_t bits = 0;
    // If neither the nominal rate nor the length is known, bits stays 0, and the call below then
    // writes "VBR" in place of a rate of zero.
    if (info.identification.bitrateNominal > 0)
        bits = uint64_t(info.identification.bitrateNominal);
    else if (out.seconds > 0)
        bits = uint64_t(double(file.size()) * 8 / out.seconds);
    formatRatesText(info.identification.sampleRate, bits, bits == 0, out.formatText,
                    sizeof out.formatText);
    return true;
}

// The average over the file: what a listener reads as the rate of a coded stream.
uint64_t averageBits(uint64_t bytes, double seconds) { return seconds > 0 ? uint64_t(double(bytes) * 8 / seconds) : 0; }

bool describeFlac(ByteSource& file, FileDescription& out) {
    FlacInfo info;
    if (!readFlac(file, info, false)) return false;
    out.fileFormat = kFileFormatFlac;
    out.seconds = double(flacPlaySamples(file, info)) / info.streamInfo.sampleRate;
    // Only the bytes from the audio onward count, so large pictures or tags ahead of it do not
    // raise the rate: 5000000 audio bytes over 50 seconds give 800000 bits per second.
    uint64_t bits = averageBits(file.size() - info.audioOffset, out.seconds);
    formatRatesText(info.streamInfo.sampleRate, bits, bits == 0, out.formatText, sizeof out.formatText);
    return true;
}

bool describeOggFlac(ByteSource& file, FileDescription& out) {
    OggFlacInfo info;
    if (!readOggFlac(file, info, false)) return false;
    out.fileFormat = kFileFormatFlac;
    out.seconds = info.seconds();
    uint64_t bits = averageBits(file.size(), out.seconds);
    formatRatesText(info.streamInfo.sampleRate, bits, bits == 0, out.formatText, sizeof out.formatText);
    return true;
}

// Opus decodes at 48 kHz whatever the recording's rate was.
bool describeOpus(ByteSource& file, FileDescription& out) {
    OggOpusInfo info;
    if (!readOggOpus(file, info, false)) return false;
    out.fileFormat = kFileFormatOpus;
    out.seconds = info.seconds();
    uint64_t bits = averageBits(file.size(), out.seconds);
    formatRatesText(kOpusRate, bits, bits == 0, out.formatText, sizeof out.formatText);
    return true;
}

bool describeMp4(ByteSource& file, FileDescription& out) {
    Mp4Info info;
    // An unknown codec is refused here, which lets the last branch of the choice below stand for
    // Opus without a test.
    if (!readMp4(file, info) || info.track.codec == Mp4Codec::unknown) return false;
    const Mp4AudioTrack& track = info.track;
    out.fileFormat = track.codec == Mp4Codec::aac    ? kFileFormatAac
                     : track.codec == Mp4Codec::alac ? kFileFormatAlac
                     : track.codec == Mp4Codec::flac ? kFileFormatFlac
                                                     : kFileFormatOpus;
    out.seconds = info.seconds();
    // The rate is taken from the track's own samples and their duration, so other data in the
    // container does not count.
    uint64_t bits = averageBits(track.samples.totalBytes(), double(track.samples.totalDuration()) / track.timescale);
    formatRatesText(track.sampleRate ? track.sampleRate : track.timescale, bits, bits == 0, out.formatText,
                    sizeof out.formatText);
    return true;
}

bool describeWavpack(ByteSource& file, FileDescription& out) {
    WavpackInfo info;
    if (!readWavpack(file, info)) return false;
    out.fileFormat = kFileFormatWavpack;
    uint64_t samples = wavpackPlaySamples(file, info);
    // The marker for an unknown length must not be divided as if it were a sample count. Length 0
    // also makes averageBits return 0, so the text says "VBR".
    out.seconds = samples == kWavpackUnknownLength ? 0 : double(samples) / info.sampleRate;
    uint64_t bits = averageBits(file.size() - info.streamOffset, out.seconds);
    formatRatesText(info.sampleRate, bits, bits == 0, out.formatText, sizeof out.formatText);
    return true;
}

bool describeMidi(ByteSource& file, FileDescription& out) {
    SmfInfo info;
    if (!readSmf(file, info)) return false;
    out.fileFormat = kFileFormatMidi;
    std::snprintf(out.formatText, sizeof out.formatText, "SMF format %u", unsigned(info.format));
    out.seconds = info.seconds;
    return true;
}

bool describeModule(ByteSource& file, FileDescription& out) {
    struct Kind {
        ModuleFormat format;
        int32_t code;
        const char* text;
    };
    static const Kind kinds[] = {
        {ModuleFormat::mod, kFileFormatMod, "MOD module"}, {ModuleFormat::s3m, kFileFormatS3m, "S3M module"},
        {ModuleFormat::xm, kFileFormatXm, "XM module"},    {ModuleFormat::it, kFileFormatIt, "IT module"},
        {ModuleFormat::mtm, kFileFormatMtm, "MTM module"}, {ModuleFormat::mo3, kFileFormatMo3, "MO3 module"},
    };
    std::vector<uint8_t> buffer;
    ModuleHeader header;
    // The start of the file is enough to tell the module format; moduleSeconds reads the file
    // again for the length. A module whose length comes back as 0 is still described.
    if (!readModuleHeader(file.readInto(0, kModuleProbeSize, buffer), header)) return false;
    for (const Kind& kind : kinds) {
        if (kind.format != header.format) continue;
        out.fileFormat = kind.code;
        setText(out, kind.text);
        out.seconds = moduleSeconds(file);
        return true;
    }
    return false;
}

bool describeAny(ByteSource& file, FileDescription& out) {
    PcmStream pcm;
    switch (sniffContent(file)) {
    case ContentKind::wave:
        if (!readWave(file, pcm)) return false;
        // A WAVE file can wrap MPEG audio, whose own frames then give the rates and length. If
        // they cannot be read, the values of the WAVE header serve instead.
        if (isMpegWave(pcm)) {
            MpegStreamInfo info;
            if (readMpegStream(file, pcm.dataOffset, pcm.dataOffset + pcm.dataSize, info) && describeMpeg(info, out)) {
                out.fileFormat = kFileFormatWave;  // its tags are a WAVE file's
                return true;
            }
        }
        return describePcm(pcm, kFileFormatWave, out);
    case ContentKind::riffMp3: {
        RiffMp3 rmp3;
        MpegStreamInfo info;
        // The order matters: readRiffMp3 finds the audio range that readMpegStream needs, given as
        // start and end offsets, not start and size.
        return readRiffMp3(file, rmp3) &&
               readMpegStream(file, rmp3.audio.offset, rmp3.audio.offset + rmp3.audio.size, info) &&
               describeMpeg(info, out);
    }
    case ContentKind::midi:
        return describeMidi(file, out);
    case ContentKind::aiff:
        return readAiff(file, pcm) && describePcm(pcm, kFileFormatAiff, out);
    case ContentKind::ogg:
        return describeOgg(file, out);
    case ContentKind::flac:
        // A broken stream information block may still front MPEG audio.
        if (describeFlac(file, out)) return true;
        break;
    case ContentKind::module:
        return describeModule(file, out);
    case ContentKind::opus:
        return describeOpus(file, out);
    case ContentKind::oggFlac:
        return describeOggFlac(file, out);
    case ContentKind::mp4:
        return describeMp4(file, out);
    case ContentKind::wavpack:
        return describeWavpack(file, out);
    default:
        break;
    }
    MpegStreamInfo info;
    return readMpegFile(file, info) && describeMpeg(info, out);
}

}  // namespace

bool describeFile(ByteSource& file, FileDescription& out) {
    FileDescription description;
    if (!describeAny(file, description) || description.fileFormat == kFileFormatUnknown) return false;
    // Written as a negated comparison so that NaN is caught along with negative lengths; the upper
    // limit also catches infinity, as from a division by a zero sample rate. Such a file keeps its
    // format and text, with length 0 for unknown.
    if (!(description.seconds >= 0) || description.seconds > 1e9) description.seconds = 0;
    out = description;
    return true;
}

}  // namespace sinku
