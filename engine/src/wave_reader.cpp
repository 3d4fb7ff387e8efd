// RIFF WAVE: uncompressed samples read straight from the file, compressed ones through
// the system's codecs.
#include "bass.h"
#include "formats/wave.h"
#include "src/file_source.h"
#include "src/pcm_decoder.h"

namespace engine {

namespace {

bool probeWave(formats::ContentKind kind) { return kind == formats::ContentKind::wave; }

std::unique_ptr<Decoder> openWave(SourcePtr& source, DWORD flags) {
    formats::PcmStream stream;
    if (!formats::readWave(*source, stream)) return nullptr;
    uint32_t ctype = BASS_CTYPE_STREAM_WAV | stream.formatTag;
    if (isPlainPcm(stream)) return makePcmDecoder(source, stream, ctype);
    if (formats::isMpegWave(stream)) {
        // Its frames are counted and sought as an MPEG file's (and named so); blocks say
        // nothing of them.
        SourcePtr data = std::make_unique<WindowSource>(std::move(source), stream.dataOffset, stream.dataSize);
        if (std::unique_ptr<Decoder> decoder = kMpegReader.open(data, flags)) return decoder;
        source = static_cast<WindowSource&>(*data).release();
    }
    return makeAcmDecoder(source, stream, ctype);
}

}  // namespace

const StreamReader kWaveReader = {probeWave, openWave};

}  // namespace engine
