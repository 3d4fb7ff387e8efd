// Tracker modules (MOD, S3M, XM, IT, MTM, MO3 and what else libopenmpt reads), rendered
// as 16-bit stereo at a given rate without dither, so the output is reproducible.
#pragma once

#include <memory>

#include "formats/content_kind.h"
#include "src/stream_readers.h"

namespace engine {

// The kind of the file's first bytes, where libopenmpt also names as modules the formats
// that have no signature of their own.
formats::ContentKind contentKind(formats::ByteSource& source);
// A module is read whole, and libopenmpt copies it: a 32-bit process holds this twice.
constexpr uint64_t kMaxModuleBytes = 64u << 20;

// Null when the file is no module libopenmpt can read, or larger than kMaxModuleBytes.
std::unique_ptr<Decoder> openMusic(formats::ByteSource& source, uint32_t rate, uint32_t flags);

}  // namespace engine
