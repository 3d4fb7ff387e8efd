/*
 * Sniffs the source's kind once, then offers it to the readers that claim that kind until one
 * returns a decoder.
 */
#include "src/stream_readers.h"

#include "src/music_decoder.h"

namespace engine {

namespace {
const StreamReader* const kReaders[] = {&kWaveReader, &kAiffReader, &kVorbisReader, &kMpegReader};
}  // namespace

std::unique_ptr<Decoder> openStream(SourcePtr& source, DWORD flags) {
    formats::ContentKind kind = contentKind(*source);
    // A failed open leaves the source in place for the next row.
    for (const StreamReader* reader : kReaders)
        if (reader->probe(kind))
            if (std::unique_ptr<Decoder> decoder = reader->open(source, flags)) return decoder;
    return nullptr;
}

}  // namespace engine
