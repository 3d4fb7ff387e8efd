// Uncompressed WAVE and AIFF samples, read straight from the file and converted to
// 16 bits; and compressed WAVE formats through the system's audio compression manager.
#pragma once

#include <memory>

#include "formats/pcm_stream.h"
#include "src/stream_readers.h"

namespace engine {

// PCM, IEEE float and G.711 samples, which the library reads itself.
bool isPlainPcm(const formats::PcmStream& stream);
std::unique_ptr<Decoder> makePcmDecoder(SourcePtr& source, const formats::PcmStream& stream,
                                        uint32_t ctype);
// Null when the system has no codec for the format.
std::unique_ptr<Decoder> makeAcmDecoder(SourcePtr& source, const formats::PcmStream& stream,
                                        uint32_t ctype);

}  // namespace engine
