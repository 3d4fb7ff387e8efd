// AIFF and AIFF-C with uncompressed samples.
#include "bass.h"
#include "formats/aiff.h"
#include "src/pcm_decoder.h"

namespace engine {

namespace {

bool probeAiff(formats::ContentKind kind) { return kind == formats::ContentKind::aiff; }

std::unique_ptr<Decoder> openAiff(SourcePtr& source, DWORD) {
    formats::PcmStream stream;
    // A failed parse and samples that isPlainPcm refuses both give null before source is handed
    // on, so the caller can still offer it to another decoder.
    if (!formats::readAiff(*source, stream) || !isPlainPcm(stream)) return nullptr;
    return makePcmDecoder(source, stream, BASS_CTYPE_STREAM_AIFF);
}

}  // namespace

const StreamReader kAiffReader = {probeAiff, openAiff};

}  // namespace engine
