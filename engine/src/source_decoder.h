// A decoder over a source that a plug-in or an add-on supplies.
#pragma once

#include <memory>

#include "bass.h"
#include "src/decoder.h"

namespace engine {

// Takes the source over: it is closed when the decoder goes, or at once when the record
// or the format makes no sense (then null).
std::unique_ptr<Decoder> makeSourceDecoder(void* source, const BASS_SOURCE_FUNCS* funcs,
                                           const BASS_SOURCE_FORMAT& format);

}  // namespace engine
