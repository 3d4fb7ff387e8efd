// seeds: engine_*.m4a sinku_*.m4a mp3infp_*.m4a lengths_*.m4a containers_*.m4a
// MP4 boxes, sample tables, edits and tags over arbitrary bytes: every sample the table
// keeps lies inside the file, and the heard span inside the track.
#include "formats/mp4.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::MemorySource source(formats::ByteView(data, size));
    formats::Mp4Info info;
    if (!formats::readMp4(source, info)) return 0;
    const formats::Mp4SampleTable& samples = info.track.samples;
    if (samples.count() == 0 || samples.count() > formats::kMaxMp4Samples) __builtin_trap();
    for (size_t i = 0; i < samples.count(); ++i)
        if (samples[i].offset > size || samples[i].size > size - samples[i].offset) __builtin_trap();
    formats::Mp4PlaySpan span = info.track.samples.totalDuration() ? info.playSpan() : formats::Mp4PlaySpan();
    if (span.start > samples.totalDuration() || span.length > samples.totalDuration() - span.start) __builtin_trap();
    if (samples.indexAt(samples.totalDuration() / 2) > samples.count()) __builtin_trap();
    if (info.seconds() < 0) __builtin_trap();
    formats::AacConfig aac;
    formats::parseAacConfig(formats::ByteView(info.track.decoderConfig.data(), info.track.decoderConfig.size()), aac);
    return 0;
}
