// seeds: sinku_*.ogg lengths_*.ogg containers_*.oga
// Ogg pages and the Vorbis headers over arbitrary bytes.
#include "formats/ogg.h"
#include "formats/ogg_vorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::ByteView bytes(data, size);
    formats::MemorySource source(bytes);
    formats::probeOgg(bytes);
    formats::OggVorbisInfo info;
    if (formats::readOggVorbis(source, info, true)) {
        if (info.identification.sampleRate == 0 || info.identification.channels == 0) __builtin_trap();
        if (info.seconds() < 0) __builtin_trap();
        // The comment text comes out of the input and can't outgrow it.
        size_t total = info.comments.vendor.size();
        for (const auto& entry : info.comments.entries) total += entry.size();
        if (total > size) __builtin_trap();
    }
    // Packets are read even when the header reader refused the bytes. Eight at most keep a run
    // short, and a packet is put together from page data, so it can't exceed the input.
    formats::OggPacketReader reader(source, 1 << 16);
    std::vector<uint8_t> packet;
    for (int i = 0; i < 8 && reader.next(packet); ++i)
        if (packet.size() > size) __builtin_trap();
    return 0;
}
