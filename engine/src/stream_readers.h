// The built-in stream readers, a table of them: each row, in its own file, is a probe of
// the kind the content sniff named for the file and an open. The rows are tried in order
// and the first that opens the file decodes it, so adding a format is adding one file and
// one row.
#pragma once

#include <windows.h>

#include <memory>

#include "formats/byte_source.h"
#include "formats/content_kind.h"
#include "src/decoder.h"

namespace engine {

using SourcePtr = std::unique_ptr<formats::ByteSource>;

struct StreamReader {
    bool (*probe)(formats::ContentKind kind);
    // Takes the source over only when it returns a decoder; flags are the creation flags.
    std::unique_ptr<Decoder> (*open)(SourcePtr& source, DWORD flags);
};

extern const StreamReader kWaveReader;
extern const StreamReader kAiffReader;
extern const StreamReader kVorbisReader;
extern const StreamReader kMpegReader;

// The decoder of the first reader that takes the file; null when none does.
std::unique_ptr<Decoder> openStream(SourcePtr& source, DWORD flags);

}  // namespace engine
