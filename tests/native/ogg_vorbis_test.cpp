/*
 * Writes small Ogg files into memory, with correct checksums, and runs the page parser, the packet
 * reader, the search for the last granule and the Vorbis and FLAC readers over them. A test
 * describes its pages as Page values; oggFile() numbers them and oggPage() turns them into bytes,
 * while identification(), comments() and vorbisFile() supply the packets inside. Damage is done
 * after the pages are built, so that one flaw at a time is judged. The comment block layout is
 * shared by the Vorbis and the FLAC tests.
 */
#include <gtest/gtest.h>

#include "formats/ogg.h"
#include "formats/ogg_flac.h"
#include "formats/ogg_vorbis.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

// Nothing checks that the lacing values add up to the body's size; the test that fills in a page
// has to see to it. The table may have at most 255 entries, since its length is written as one
// byte.
struct Page {
    uint8_t flags;
    uint64_t granule;
    uint32_t serial;
    // A value of 255 means that the packet goes on in the next segment, a smaller one ends it:
    // {255, 45} is one packet of 300 bytes, {90, 10} are two.
    std::vector<uint8_t> lacing;
    Bytes body;
};

Bytes oggPage(const Page& p, uint32_t sequence) {
    Bytes b;
    b.tag("OggS").u8(0).u8(p.flags).u64le(p.granule).u32le(p.serial).u32le(sequence).u32le(0);
    b.u8(uint8_t(p.lacing.size()));
    for (uint8_t l : p.lacing) b.u8(l);
    b.append(p.body.v);
    // The checksum is taken while its own field is still zero, then written over that field, low
    // byte first. The field starts at 4 + 1 + 1 + 8 + 4 + 4 = 22. Filling it in earlier would
    // change the sum.
    uint32_t crc = oggPageCrc(ByteView(b.v.data(), b.size()));
    for (int i = 0; i < 4; ++i) b.v[22 + i] = uint8_t(crc >> (8 * i));
    return b;
}

// The sequence number runs over the whole file, not over one stream: when two streams are mixed,
// the pages of either may have gaps in their numbers.
std::vector<uint8_t> oggFile(const std::vector<Page>& pages) {
    Bytes file;
    uint32_t sequence = 0;
    for (const Page& p : pages) file.append(oggPage(p, sequence++).v);
    return file.v;
}

// The packet has 30 bytes, so one lacing value is enough for it. The three bit rates stand in the
// order maximum, nominal, minimum, and -1 leaves one unset. The last byte is the framing bit,
// which one test clears to get a bad header.
Bytes identification(uint8_t channels, uint32_t rate, int32_t nominal) {
    Bytes b;
    b.text(std::string("\x01vorbis", 7)).u32le(0).u8(channels).u32le(rate);
    b.u32le(uint32_t(-1)).u32le(uint32_t(nominal)).u32le(uint32_t(-1)).u8(0xB8).u8(1);
    return b;
}

// Lengths and the count are 32 bits, low byte first. The packet type in front and the framing bit
// behind are left to the caller, because FLAC uses the same block without them.
Bytes comments(const std::string& vendor, const std::vector<std::string>& entries) {
    Bytes b;
    b.u32le(uint32_t(vendor.size())).text(vendor).u32le(uint32_t(entries.size()));
    for (const std::string& e : entries) b.u32le(uint32_t(e.size())).text(e);
    return b;
}

std::vector<uint8_t> lacingFor(size_t size) {
    std::vector<uint8_t> lacing(size / 255, 255);
    // The remainder is added even when it is zero: 510 bytes give 255, 255, 0. Without the 0 the
    // packet would seem to go on in the next page.
    lacing.push_back(uint8_t(size % 255));
    return lacing;
}

// A Vorbis stream: identification, comments, setup and audio pages ending at lastGranule.
std::vector<uint8_t> vorbisFile(uint32_t serial, uint64_t lastGranule, const Bytes& commentPacket) {
    Bytes headers;
    // The setup packet is filler whose bytes are 5, the type of a setup header; it holds no
    // codebooks to decode.
    headers.append(commentPacket.v).append(filled(20, 0x05).v);  // comment + "setup"
    std::vector<uint8_t> lacing = lacingFor(commentPacket.size());
    // The setup packet shares the page with the comments. For a comment packet of 7 bytes the
    // table becomes 7, 20.
    lacing.push_back(20);
    Bytes ident = identification(2, 44100, 128000);
    return oggFile({{kOggFirstPage, 0, serial, {uint8_t(ident.size())}, ident},
                    {0, 0, serial, lacing, headers},
                    {0, lastGranule / 2, serial, {100}, filled(100)},
                    {kOggLastPage, lastGranule, serial, {50}, filled(50)}});
}

}  // namespace

TEST(Ogg, PacketsAcrossPagesAndStreams) {
    Bytes big = filled(600, 0x42);
    Bytes firstPart, secondPart;
    // 510 is two full segments, so the first page of the long packet ends on a 255 and leaves the
    // packet open. No packet ends there, which is why that page carries kOggNoGranule.
    firstPart.v.assign(big.v.begin(), big.v.begin() + 510);
    secondPart.v.assign(big.v.begin() + 510, big.v.end());
    // The last 90 bytes of the long packet and a new packet of 10 share the final page, so the
    // reader must find a packet start in the middle of a page.
    secondPart.append(filled(10, 0x43).v);
    auto file = oggFile({
        {kOggFirstPage, 0, 7, {255, 45}, filled(300, 0x41)},
        {kOggFirstPage, 0, 9, {5}, filled(5, 0x99)},  // another stream's page
        {0, kOggNoGranule, 7, {255, 255}, firstPart},  // the packet goes on
        {kOggContinued, 1234, 7, {90, 10}, secondPart},
    });
    MemorySource source(ByteView(file.data(), file.size()));
    OggPacketReader reader(source, 1 << 20);
    std::vector<uint8_t> packet;
    ASSERT_TRUE(reader.next(packet));
    EXPECT_EQ(packet, filled(300, 0x41).v);
    // The reader takes the stream of the first page; the page of stream 9 in between must not end
    // or enter its packets.
    EXPECT_EQ(reader.serial(), 7u);
    ASSERT_TRUE(reader.next(packet));
    EXPECT_EQ(packet, big.v);
    ASSERT_TRUE(reader.next(packet));
    EXPECT_EQ(packet, filled(10, 0x43).v);
    EXPECT_EQ(reader.lastGranule(), 1234u);
    EXPECT_FALSE(reader.next(packet));
    EXPECT_EQ(findLastGranule(source, 7), 1234u);
    // Stream 9 exists and its page says 0, while stream 8 has no page at all. The two answers have
    // to stay distinct.
    EXPECT_EQ(findLastGranule(source, 9), 0u);
    EXPECT_EQ(findLastGranule(source, 8), kOggNoGranule);

    // A cap cuts the long packet but the reader stays in step.
    OggPacketReader capped(source, 100);
    ASSERT_TRUE(capped.next(packet));
    // This packet has 600 bytes. The reader must still pass over the 500 it does not hand out, or
    // the next call would return the rest of it in place of the ten-byte packet.
    ASSERT_TRUE(capped.next(packet));
    EXPECT_EQ(packet.size(), 100u);
    ASSERT_TRUE(capped.next(packet));
    EXPECT_EQ(packet, filled(10, 0x43).v);
}

TEST(Ogg, DamagedPagesAreNotTrusted) {
    auto file = oggFile({{kOggFirstPage, 0, 1, {10}, filled(10)}, {kOggLastPage, 500, 1, {10}, filled(10)}});
    // A page here is 27 header bytes, one lacing value and 10 body bytes, so the second starts at
    // 38. Cutting at 58 leaves 20 bytes of it, less than a header.
    const size_t secondPage = 27 + 1 + 10;
    // A flipped body byte breaks the last page's CRC: the search falls back to the first.
    auto flipped = file;
    flipped.back() ^= 1;
    MemorySource damaged(ByteView(flipped.data(), flipped.size()));
    EXPECT_EQ(findLastGranule(damaged, 1), 0u);
    // A file cut inside the last page likewise.
    MemorySource cut(ByteView(file.data(), secondPage + 20));
    EXPECT_EQ(findLastGranule(cut, 1), 0u);
    // A granule past what the file can hold is passed over for the page before.
    MemorySource whole(ByteView(file.data(), file.size()));
    // The limit is inclusive: 499 refuses the last page's 500 and falls back to the 0 of the
    // first, 500 lets it through.
    EXPECT_EQ(findLastGranule(whole, 1, 499), 0u);
    EXPECT_EQ(findLastGranule(whole, 1, 500), 500u);
    // The first page must open a stream.
    auto noStart = oggFile({{0, 0, 1, {10}, filled(10)}});
    MemorySource noStartSource(ByteView(noStart.data(), noStart.size()));
    OggPacketReader reader(noStartSource, 100);
    std::vector<uint8_t> packet;
    EXPECT_FALSE(reader.next(packet));
    OggPage page;
    // The last argument says whether the body must be there too. 27 bytes announce one lacing
    // value without holding it, while 28 complete the header but none of the 10 body bytes.
    EXPECT_FALSE(parseOggPage(ByteView(file.data(), 27), page, false));  // lacing missing
    EXPECT_TRUE(parseOggPage(ByteView(file.data(), 28), page, false));
    EXPECT_FALSE(parseOggPage(ByteView(file.data(), 28), page, true));   // body missing
}

TEST(OggVorbis, HeadersCommentsAndLength) {
    Bytes commentPacket;
    // The closing byte is the framing bit that Vorbis puts behind the comments.
    commentPacket.text(std::string("\x03vorbis", 7))
        .append(comments("vendor", {"TITLE=Song", "artist=Someone", "ALBUM="}).v).u8(1);
    auto file = vorbisFile(42, 441000, commentPacket);
    MemorySource source(ByteView(file.data(), file.size()));
    OggVorbisInfo info;
    ASSERT_TRUE(readOggVorbis(source, info, true));
    EXPECT_EQ(info.identification.channels, 2);
    EXPECT_EQ(info.identification.sampleRate, 44100u);
    EXPECT_EQ(info.identification.bitrateNominal, 128000);
    // Written as 0xFFFFFFFF, so the field must be read as signed.
    EXPECT_EQ(info.identification.bitrateMaximum, -1);
    EXPECT_EQ(info.serial, 42u);
    // The last granule counts samples: 441000 / 44100 = 10.
    EXPECT_DOUBLE_EQ(info.seconds(), 10.0);
    ASSERT_TRUE(info.hasComments);
    EXPECT_EQ(info.comments.vendor, "vendor");
    std::string value;
    // Names match whatever their case, but in full: "ARTIST" finds "artist", "TITL" does not find
    // "TITLE". An entry with an empty value counts as found.
    EXPECT_TRUE(findVorbisComment(info.comments, "ARTIST", value));
    EXPECT_EQ(value, "Someone");
    EXPECT_TRUE(findVorbisComment(info.comments, "album", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(findVorbisComment(info.comments, "TITL", value));

    OggVorbisInfo bare;
    ASSERT_TRUE(readOggVorbis(source, bare, false));
    // Without the request for comments the length must still be known.
    EXPECT_FALSE(bare.hasComments);
    EXPECT_DOUBLE_EQ(bare.seconds(), 10.0);
}

TEST(OggVorbis, RejectsOtherStreamsAndBadHeaders) {
    Bytes notVorbis;
    notVorbis.text("OpusHead").zeros(11);
    Bytes zeroRate = identification(2, 0, 0);
    Bytes noFraming = identification(2, 44100, 0);
    noFraming.v.back() = 0;
    Bytes highRate = identification(2, 384001, 0);
    Bytes manyChannels = identification(33, 44100, 0);
    // The first packet has another codec's signature. The other four are Vorbis packets with one
    // field wrong: a rate of zero, a cleared framing bit, a rate of 384001 and 33 channels.
    for (const Bytes& first : {notVorbis, zeroRate, noFraming, highRate, manyChannels}) {
        auto file = oggFile({{kOggFirstPage, 0, 1, {uint8_t(first.size())}, first}});
        MemorySource source(ByteView(file.data(), file.size()));
        OggVorbisInfo info;
        EXPECT_FALSE(readOggVorbis(source, info, true));
    }
}

TEST(VorbisComments, CutShortOrLying) {
    Bytes full = comments("v", {"A=1", "B=2"});
    VorbisComments out;
    ASSERT_TRUE(parseVorbisComments(ByteView(full.v.data(), full.size()), out));
    EXPECT_EQ(out.entries, (std::vector<std::string>{"A=1", "B=2"}));
    // Cut inside the second entry: the first stays.
    ASSERT_TRUE(parseVorbisComments(ByteView(full.v.data(), full.size() - 1), out));
    EXPECT_EQ(out.entries, (std::vector<std::string>{"A=1"}));
    // A count of four billion over a few bytes reads what is there.
    Bytes lying = comments("v", {"A=1"});
    // The count follows the four length bytes and the one-letter vendor, at 5 to 8. It must not
    // decide how much memory is reserved or how far to read; the bytes present do.
    lying.v[5] = lying.v[6] = lying.v[7] = lying.v[8] = 0xFF;
    ASSERT_TRUE(parseVorbisComments(ByteView(lying.v.data(), lying.size()), out));
    EXPECT_EQ(out.entries.size(), 1u);
    // A vendor length past the end is no comment block.
    Bytes vendor;
    vendor.u32le(1000).text("abc");
    // Unlike a cut entry this is a failure, since without the vendor's end the place of the count
    // is unknown.
    EXPECT_FALSE(parseVorbisComments(ByteView(vendor.v.data(), vendor.size()), out));
}

TEST(OggFlac, StreamInfoCommentsAndTheLastGranule) {
    // The mapping's first packet: 0x7F "FLAC", version 1.0, one header packet, "fLaC" and
    // STREAMINFO (44.1 kHz stereo 16 bits, the count given).
    auto first = [](uint64_t total) {
        // Four fields share 64 bits: 20 for the sample rate, 3 for channels less one, 5 for bits
        // per sample less one and 36 for the sample count. Stereo at 16 bits is therefore stored
        // as 1 and 15.
        uint64_t packed = uint64_t(44100) << 44 | uint64_t(1) << 41 | uint64_t(15) << 36 | total;
        Bytes b;
        b.u8(0x7F).text("FLAC").u8(1).u8(0).u16be(1).text("fLaC").u8(0).u8(0).u8(0).u8(34);
        // These fields add up to the 34 bytes announced above: 4 for block sizes, 6 for frame
        // sizes left at zero, 8 packed and 16 for the MD5 sum.
        b.u16be(4096).u16be(4096).zeros(6).u32be(uint32_t(packed >> 32)).u32be(uint32_t(packed)).zeros(16);
        return b;
    };
    Bytes commentBlock;
    commentBlock.u8(0x84).u8(0).u8(0).u8(30).append(comments("v", {"TITLE=Song"}).v);
    auto file = [&](uint64_t total, uint64_t lastGranule) {
        Bytes head = first(total);
        return oggFile({{kOggFirstPage, 0, 5, {uint8_t(head.size())}, head},
                        {0, 0, 5, {uint8_t(commentBlock.size())}, commentBlock},
                        {0, 4096, 5, {200}, filled(200)},
                        {kOggLastPage, lastGranule, 5, {100}, filled(100)}});
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        uint64_t samples;
    } cases[] = {
        {"the stream information's count", file(6000, 7000), 6000},
        {"none: the last granule", file(0, 7000), 7000},
        {"none, and a granule past the bytes: the page before", file(0, uint64_t(1) << 60), 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySource source(ByteView(c.bytes.data(), c.bytes.size()));
        EXPECT_TRUE(probeOggFlac(ByteView(c.bytes.data(), c.bytes.size())));
        OggFlacInfo info;
        ASSERT_TRUE(readOggFlac(source, info, true));
        EXPECT_EQ(info.streamInfo.sampleRate, 44100u);
        EXPECT_EQ(info.streamInfo.channels, 2);
        EXPECT_EQ(info.samples, c.samples);
        ASSERT_TRUE(info.hasComments);
        EXPECT_EQ(info.comments.entries.at(0), "TITLE=Song");
    }
    // A well-formed Ogg file with another codec inside has to be refused, so finding Ogg pages is
    // not enough.
    auto vorbis = vorbisFile(1, 1000, Bytes().text(std::string("\x03vorbis", 7)));
    MemorySource source(ByteView(vorbis.data(), vorbis.size()));
    OggFlacInfo info;
    EXPECT_FALSE(readOggFlac(source, info, false));
}
