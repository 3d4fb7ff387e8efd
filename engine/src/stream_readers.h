// The built-in stream readers, each for a file whose first bytes the content sniff named
// as its kind (MPEG audio has none: its reader looks for frames). Each returns a decoder,
// or null and leaves the source alone.
#pragma once

#include <memory>

#include "formats/byte_source.h"
#include "src/decoder.h"

namespace engine {

using SourcePtr = std::unique_ptr<formats::ByteSource>;

// Each takes the source over only when it returns a decoder.
std::unique_ptr<Decoder> openWave(SourcePtr& source);
std::unique_ptr<Decoder> openAiff(SourcePtr& source);
std::unique_ptr<Decoder> openVorbis(SourcePtr& source);
std::unique_ptr<Decoder> openMpeg(SourcePtr& source, bool prescan);

}  // namespace engine
