// Tracker modules (MOD, S3M, XM, IT, MTM, MO3 and what else libopenmpt reads), rendered
// as 16-bit stereo at a given rate without dither, so the output is reproducible.
#pragma once

#include <memory>

#include "src/stream_readers.h"

namespace engine {

// True when the file's first bytes are those of a module (which may hold MP3 or Vorbis
// samples that a stream reader would otherwise take for the whole file).
bool looksLikeModule(formats::ByteSource& source);
// Null when the file is no module libopenmpt can read.
std::unique_ptr<Decoder> openMusic(formats::ByteSource& source, uint32_t rate, uint32_t flags);

}  // namespace engine
