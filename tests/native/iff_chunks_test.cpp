/*
 * Walks the chunks of small RIFF files built in memory and compares the ids reported, in order,
 * with those expected before the walk ends.
 */
#include "formats/iff_chunks.h"

#include <gtest/gtest.h>

#include <string>

#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

std::vector<std::string> chunkIds(const std::vector<uint8_t>& file) {
    MemorySource source(ByteView(file.data(), file.size()));
    // Offset 12 skips the magic, the size field and the form type, 4 bytes each, so the first id
    // read is a chunk's.
    ChunkWalker walker(source, 12, file.size(), false);
    std::vector<std::string> ids;
    Chunk chunk;
    while (walker.next(chunk)) ids.emplace_back(chunk.id, 4);
    return ids;
}

}  // namespace

TEST(IffChunks, AWalkStopsAtAnIdThatIsNotFourPrintableCharacters) {
    Bytes samples;
    samples.zeros(100000);
    // A fact chunk 8 bytes too long takes the data chunk's header in: what follows is audio.
    std::vector<uint8_t> swallowed = riffFile("WAVE", {riffChunk("fmt ", Bytes().zeros(16)),
                                                       riffChunk("fact", Bytes().u32le(0).tag("data").u32le(100000)),
                                                       samples});
    EXPECT_EQ(chunkIds(swallowed), (std::vector<std::string>{"fmt ", "fact"}));

    // Parentheses, digits and spaces count as printable; the data chunk is missing from the
    // expected ids because the id before it ends the walk.
    std::vector<uint8_t> odd = riffFile("WAVE", {riffChunk("(c) ", Bytes().text("me")), riffChunk("id3 ", Bytes()),
                                                 riffChunk("\x01\x02\x03\x04", Bytes()), riffChunk("data", Bytes())});
    EXPECT_EQ(chunkIds(odd), (std::vector<std::string>{"(c) ", "id3 "}));
}
