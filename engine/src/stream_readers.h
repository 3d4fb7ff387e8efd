// The built-in stream readers. Each looks at the file's content (never its name) and
// returns a decoder when the file is its format, or null and leaves the source alone.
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
