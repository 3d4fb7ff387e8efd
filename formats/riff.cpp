/*
 * Makes one pass over a RIFF file's chunks and records where the wanted ones lie; a LIST's form
 * type is all it reads of their bodies. Callers check the form type and the chunks they need.
 */
#include "formats/riff.h"

namespace formats {

bool readRiffLayout(ByteSource& file, RiffLayout& out) {
    out = RiffLayout();
    if (!readContainerHeader(file, "RIFF", false, out.header)) return false;
    ChunkWalker walker(file, out.header.chunksBegin, out.header.chunksEnd, false);
    Chunk chunk;
    while (walker.next(chunk)) {
        // The flag, not the span, marks the first one, so an empty chunk still counts.
        if (chunk.is("fmt ") && !out.hasFmt) {
            out.hasFmt = true;
            out.fmt = chunk.body();
        } else if (chunk.is("data") && !out.hasData) {
            out.hasData = true;
            out.data = chunk.body();
        } else if (chunk.is("fact") && out.fact.empty()) {
            out.fact = chunk.body();
        } else if ((chunk.is("id3 ") || chunk.is("ID3 ")) && out.id3Chunk.empty()) {
            out.id3Chunk = chunk.body();
        } else if (chunk.is("LIST") && out.infoList.empty() && chunk.size >= 4) {
            uint8_t type[4];
            // A LIST of another form leaves infoList empty, so a later INFO list is still found.
            if (file.read(chunk.bodyOffset, type, 4) == 4 && ByteView(type, 4).startsWith(0, "INFO"))
                out.infoList = {chunk.bodyOffset + 4, chunk.size - 4};
        }
    }
    return true;
}

}  // namespace formats
