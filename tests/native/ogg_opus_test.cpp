/*
 * Checks the reading of Opus streams in Ogg files, from the identification header up to the
 * sniffing of a whole file. The helpers work in layers: head and tags build packets, page wraps
 * one packet in a page with a valid checksum, and stream joins four pages into a file. The tests
 * then parse the header alone, read length and comments through a MemorySource, and make sure that
 * Opus and Vorbis are told apart.
 */
#include <gtest/gtest.h>

#include "formats/content_kind.h"
#include "formats/ogg.h"
#include "formats/ogg_opus.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

// Puts one whole packet on one page. The lacing count is a single byte, so the packet may have at
// most 65024 bytes.
Bytes page(uint8_t flags, uint64_t granule, uint32_t serial, uint32_t sequence, const Bytes& packet) {
    Bytes b;
    b.tag("OggS").u8(0).u8(flags).u64le(granule).u32le(serial).u32le(sequence).u32le(0);
    // A packet ends at the first lacing value below 255, so the remainder is written even when it
    // is 0: 300 bytes give 255, 45 and 255 bytes give 255, 0.
    std::vector<uint8_t> lacing(packet.size() / 255, 255);
    lacing.push_back(uint8_t(packet.size() % 255));
    b.u8(uint8_t(lacing.size()));
    for (uint8_t l : lacing) b.u8(l);
    b.append(packet.v);
    // The checksum is taken while its own field, bytes 22 to 25, is still zero, and is stored
    // there low byte first. Changing the page after this point would make it invalid.
    uint32_t crc = oggPageCrc(ByteView(b.v.data(), b.size()));
    for (int i = 0; i < 4; ++i) b.v[22 + i] = uint8_t(crc >> (8 * i));
    return b;
}

// Without a table the packet has 19 bytes. The gain 0xFF00 is a signed 16-bit value and reads back
// as -256.
Bytes head(uint8_t version, uint8_t channels, uint16_t preSkip, uint8_t family, const std::vector<uint8_t>& table = {}) {
    Bytes b;
    b.text("OpusHead").u8(version).u8(channels).u16le(preSkip).u32le(44100).u16le(0xFF00).u8(family);
    for (uint8_t t : table) b.u8(t);
    return b;
}

Bytes tags(const std::vector<std::string>& entries) {
    Bytes b;
    // The 7 is the length of the vendor text and must change together with it.
    b.text("OpusTags").u32le(7).text("libopus").u32le(uint32_t(entries.size()));
    for (const std::string& e : entries) b.u32le(uint32_t(e.size())).text(e);
    return b;
}

// The headers go on pages of their own with granule 0, and the audio pages carry half and then the
// whole of lastGranule. The serial is 9 throughout, and the audio bytes are filler.
std::vector<uint8_t> stream(const Bytes& first, const Bytes& second, uint64_t lastGranule) {
    Bytes file;
    file.append(page(kOggFirstPage, 0, 9, 0, first).v).append(page(0, 0, 9, 1, second).v);
    file.append(page(0, lastGranule / 2, 9, 2, filled(120)).v).append(page(kOggLastPage, lastGranule, 9, 3, filled(80)).v);
    return file.v;
}

}  // namespace

TEST(OggOpus, HeadersOfEachChannelMapping) {
    // A table holds the stream count, the coupled count and one entry per channel, so six channels
    // need 8 bytes. Versions 15 and 16 differ in the high four bits, which is where an
    // incompatible version shows.
    struct Case {
        const char* what;
        Bytes packet;
        bool ok;
    } cases[] = {
        {"mono", head(1, 1, 312, 0), true},
        {"stereo of a later minor version", head(15, 2, 3840, 0), true},
        {"5.1 with its table", head(1, 6, 312, 1, {4, 2, 0, 4, 1, 2, 3, 5}), true},
        {"family 0 holds no more than two", head(1, 3, 312, 0), false},
        {"a table cut short", head(1, 6, 312, 1, {4, 2, 0, 4, 1}), false},
        {"a table of no streams", head(1, 2, 312, 1, {0, 0, 0, 1}), false},
        {"more coupled streams than streams", head(1, 2, 312, 1, {1, 2, 0, 1}), false},
        {"a new major version", head(16, 2, 312, 0), false},
        {"no channels", head(1, 0, 312, 0), false},
        {"cut short", Bytes().text("OpusHead").u8(1).u8(2), false},
        {"Vorbis", Bytes().text("\x01vorbis").zeros(23), false},
    };
    for (const Case& c : cases) {
        OpusHead parsed;
        EXPECT_EQ(parseOpusHead(ByteView(c.packet.v.data(), c.packet.size()), parsed), c.ok) << c.what;
    }
    OpusHead parsed;
    Bytes surround = head(1, 6, 312, 1, {4, 2, 0, 4, 1, 2, 3, 5});
    ASSERT_TRUE(parseOpusHead(ByteView(surround.v.data(), surround.size()), parsed));
    EXPECT_EQ(parsed.channels, 6);
    EXPECT_EQ(parsed.preSkip, 312);
    EXPECT_EQ(parsed.inputSampleRate, 44100u);
    EXPECT_EQ(parsed.outputGain, -256);
    EXPECT_EQ(parsed.mappingFamily, 1);
}

TEST(OggOpus, LengthLeavesOutThePreSkipAndCommentsAreRead) {
    // Opus granules count at 48000 per second whatever input rate the header names: (144312 - 312)
    // / 48000 is 3.0, while dividing by 44100 would give about 3.27.
    std::vector<uint8_t> file = stream(head(1, 2, 312, 0), tags({"TITLE=歌", "ARTIST=Singer"}), 48000 * 3 + 312);
    MemorySource source(ByteView(file.data(), file.size()));
    OggOpusInfo info;
    ASSERT_TRUE(readOggOpus(source, info, true));
    EXPECT_EQ(info.serial, 9u);
    EXPECT_DOUBLE_EQ(info.seconds(), 3.0);
    ASSERT_TRUE(info.hasComments);
    EXPECT_EQ(info.comments.vendor, "libopus");
    std::string title;
    EXPECT_TRUE(findVorbisComment(info.comments, "title", title));
    EXPECT_EQ(title, "歌");
    // info already holds comments from the first read, so the flag has to be reset when they are
    // not asked for.
    ASSERT_TRUE(readOggOpus(source, info, false));
    EXPECT_FALSE(info.hasComments);

    // A stream whose last granule does not reach past the pre-skip has no length.
    file = stream(head(1, 2, 3840, 0), tags({}), 1000);
    MemorySource shortSource(ByteView(file.data(), file.size()));
    ASSERT_TRUE(readOggOpus(shortSource, info, true));
    EXPECT_EQ(info.seconds(), 0.0);
}

TEST(OggOpus, TheSniffTellsOpusFromVorbis) {
    Bytes vorbis;
    vorbis.text("\x01vorbis").u32le(0).u8(2).u32le(44100).zeros(12).u8(0xB8).u8(1);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ContentKind kind;
    } cases[] = {
        {"opus", stream(head(1, 2, 312, 0), tags({}), 48000), ContentKind::opus},
        {"vorbis", stream(vorbis, filled(30), 48000), ContentKind::ogg},
        {"opus head not on the first page", [] {
             // The packet is a valid Opus header, but the page lacks the first-page flag, so the
             // file counts as plain Ogg.
             Bytes b = page(0, 0, 9, 0, head(1, 2, 312, 0));
             return b.v;
         }(), ContentKind::ogg},
    };
    for (const Case& c : cases) {
        MemorySource source(ByteView(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(int(sniffContent(source)), int(c.kind)) << c.what;
        // The probe sees only the bytes and must agree with the sniff in these cases.
        EXPECT_EQ(probeOggOpus(ByteView(c.bytes.data(), c.bytes.size())), c.kind == ContentKind::opus) << c.what;
    }
}
