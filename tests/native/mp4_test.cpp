/*
 * Tests the MP4 reader on files built in memory, box by box. Small builders nest into each other:
 * sample tables and a codec entry go into a track, tracks and tags into a movie, and the movie
 * after a file-type box and the audio bytes. The finished bytes are read through a memory source,
 * or single boxes are handed straight to the walker, the sample table or the parsers. Sizes and
 * offsets in the builders are worked out from the layout, so a change to one box can move the
 * audio that the tables point at. Many cases carry false counts, cut data or contradictory fields
 * and check what is still taken from them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "formats/mp4.h"
#include "formats/mp4_box.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

// The size field counts its own 8 header bytes, so an empty body gives 8. It is 32 bits and
// big-endian like the other numbers here.
Bytes box(const char* type, const Bytes& body) {
    Bytes b;
    b.u32be(uint32_t(8 + body.size())).tag(type).append(body.v);
    return b;
}

// Puts a version byte and three zero flag bytes before the body. A box that needs flags has to be
// built with box and write these four bytes itself, as the fragment test does for trun.
Bytes fullBox(const char* type, uint8_t version, const Bytes& body) {
    Bytes inner;
    inner.u8(version).zeros(3).append(body.v);
    return box(type, inner);
}

Bytes join(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& p : parts) all.append(p.v);
    return all;
}

// An MPEG-4 descriptor with a one-byte length.
Bytes descriptor(uint8_t tag, const Bytes& body) {
    // In this format the top bit of a length byte says that another one follows, so a body has to
    // stay below 128 bytes.
    Bytes d;
    d.u8(tag).u8(uint8_t(body.size())).append(body.v);
    return d;
}

// Nests three descriptors: 0x03 holds 0x04, which holds the codec's own configuration in 0x05. Of
// the two rates the first is the maximum and the second the average, so readers are expected to
// report 128000. The object type alone decides whether the payload counts as AAC.
Bytes esds(const Bytes& asc, uint8_t objectType = 0x40) {
    Bytes config;
    config.u8(objectType).u8(0x15).zeros(3).u32be(160000).u32be(128000).append(descriptor(0x05, asc).v);
    Bytes es;
    es.u16be(1).u8(0).append(descriptor(0x04, config).v);
    return fullBox("esds", 0, descriptor(0x03, es));
}

// The rate is stored as 16.16 fixed point, so the shift drops whatever lies above 65535. An entry
// for 96000 ends up saying 30464, and a reader can get the true rate only from the codec's own
// configuration.
Bytes audioEntry(const char* type, uint16_t channels, uint32_t rate, const Bytes& children) {
    Bytes b;
    b.zeros(6).u16be(1).u16be(0).zeros(6).u16be(channels).u16be(16).zeros(4).u32be(rate << 16);
    return box(type, b.append(children.v));
}

Bytes stsd(const Bytes& entry) {
    Bytes b;
    b.u32be(1).append(entry.v);
    return fullBox("stsd", 0, b);
}

// What the four sample boxes say, before encoding. Chunks are counted from 1 in runs, and a run
// holds until the first chunk of the next one: {1, 2}, {2, 3} means 2 samples in chunk 1 and 3 in
// each chunk after it.
struct Table {
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> chunkOffsets;
    std::vector<std::pair<uint32_t, uint32_t>> runs;   // first chunk, samples per chunk
    std::vector<std::pair<uint32_t, uint32_t>> times;  // count, delta
};

Bytes sampleBoxes(const Table& t) {
    Bytes stsz, stco, stsc, stts;
    // The leading 0 is the common sample size; zero says that the sizes are listed one by one.
    stsz.u32be(0).u32be(uint32_t(t.sizes.size()));
    for (uint32_t s : t.sizes) stsz.u32be(s);
    stco.u32be(uint32_t(t.chunkOffsets.size()));
    for (uint32_t o : t.chunkOffsets) stco.u32be(o);
    stsc.u32be(uint32_t(t.runs.size()));
    // The closing 1 names the sample description, the single entry that stsd writes.
    for (auto [first, count] : t.runs) stsc.u32be(first).u32be(count).u32be(1);
    stts.u32be(uint32_t(t.times.size()));
    for (auto [count, delta] : t.times) stts.u32be(count).u32be(delta);
    return join({fullBox("stsz", 0, stsz), fullBox("stco", 0, stco), fullBox("stsc", 0, stsc),
                 fullBox("stts", 0, stts)});
}

// Builds one trak with its media boxes. The duration in mdhd is left at 0, so a length can come
// only from the sample times. An empty edts adds no bytes, and there is no tkhd; the fragment test
// puts one in because fragments refer to a track by its id.
Bytes track(const char* handler, uint32_t timescale, const Bytes& entry, const Table& table, const Bytes& edts = {}) {
    Bytes hdlr, mdhd;
    hdlr.u32be(0).tag(handler).zeros(12).u8(0);
    mdhd.u32be(0).u32be(0).u32be(timescale).u32be(0).u32be(0);
    Bytes stbl = box("stbl", join({stsd(entry), sampleBoxes(table)}));
    Bytes mdia = box("mdia", join({fullBox("mdhd", 0, mdhd), fullBox("hdlr", 0, hdlr), box("minf", stbl)}));
    return box("trak", join({edts, mdia}));
}

// The two numbers run on different clocks: the duration counts in the movie's timescale, the media
// time in the track's. 0x10000 is a playback rate of 1.0 in 16.16 fixed point.
Bytes editList(uint32_t duration, int32_t mediaTime) {
    Bytes elst;
    elst.u32be(1).u32be(duration).u32be(uint32_t(mediaTime)).u32be(0x10000);
    return box("edts", fullBox("elst", 0, elst));
}

Bytes mvhd(uint32_t timescale) {
    Bytes b;
    b.u32be(0).u32be(0).u32be(timescale).u32be(0);
    return fullBox("mvhd", 0, b);
}

// ftyp, then mdat holding `audio` bytes at offset 24 + 8, then moov.
std::vector<uint8_t> movie(const std::vector<Bytes>& moovChildren, size_t audio = 4096) {
    Bytes ftyp;
    ftyp.tag("M4A ").u32be(0).tag("isom");
    Bytes file = join({box("ftyp", ftyp), box("mdat", filled(audio, 0x5A))});
    return file.append(box("moov", join(moovChildren)).v).v;
}
// The file-type box takes 8 + 12 = 20 bytes and the header of mdat 8 more, so the first audio byte
// is at 28. A longer ftyp would move it.
constexpr uint32_t kAudioAt = 28;

const Bytes kStereoLc = [] {
    Bytes b;
    b.u8(0x12).u8(0x10);  // object type 2, 44.1 kHz, 2 channels
    return b;
}();

// Puts all packets of 10 bytes each into one chunk at the first audio byte, each lasting 1024
// ticks. The movie must hold at least ten audio bytes per packet, or the table is cut at the end
// of the file.
Table aacTable(size_t packets) {
    Table t;
    for (size_t i = 0; i < packets; ++i) t.sizes.push_back(10);
    t.chunkOffsets = {kAudioAt};
    t.runs = {{1, uint32_t(packets)}};
    t.times = {{uint32_t(packets), 1024}};
    return t;
}

bool read(const std::vector<uint8_t>& bytes, Mp4Info& info) {
    MemorySource source(ByteView(bytes.data(), bytes.size()));
    return readMp4(source, info);
}

}  // namespace

TEST(Mp4Boxes, WalkedWithinTheirParent) {
    Bytes big;
    // A size field of 1 moves the real size into the 8 bytes after the type. It says 20: 16 bytes
    // of header and 4 of body.
    big.u32be(1).tag("wide").u32be(0).u32be(20).zeros(4);  // a 64-bit size
    Bytes bytes = join({box("free", filled(3)), big, box("last", filled(2))});
    Mp4BoxWalker walker(ByteView(bytes.v.data(), bytes.size()));
    Mp4Box b;
    ASSERT_TRUE(walker.next(b));
    EXPECT_TRUE(b.is("free"));
    EXPECT_EQ(b.body.size(), 3u);
    ASSERT_TRUE(walker.next(b));
    EXPECT_TRUE(b.is("wide"));
    EXPECT_EQ(b.body.size(), 4u);
    ASSERT_TRUE(walker.next(b));
    EXPECT_TRUE(b.is("last"));
    EXPECT_FALSE(walker.next(b));

    struct Case {
        const char* what;
        Bytes bytes;
        size_t boxes;
        size_t lastBody;
    };
    Bytes tooLong, tooShort, toTheEnd;
    // The sizes are false on purpose: 1000 runs past the data, 4 is less than the header itself,
    // and 0 means up to the end. Where a box is followed by another, it swallows that one's 9
    // bytes, which gives a body of 10 + 9.
    tooLong.u32be(1000).tag("long").zeros(10);
    tooShort.u32be(4).tag("tiny").zeros(10);
    toTheEnd.u32be(0).tag("rest").zeros(10);
    Case cases[] = {
        {"a size past the end is cut there and ends the walk", join({tooLong, box("next", filled(1))}), 1, 10 + 9},
        {"a size smaller than its header ends the walk", tooShort, 0, 0},
        {"size 0 runs to the end", join({toTheEnd, box("more", filled(1))}), 1, 10 + 9},
        {"a header cut short is no box", Bytes().u32be(8), 0, 0},
    };
    for (const Case& c : cases) {
        Mp4BoxWalker w(ByteView(c.bytes.v.data(), c.bytes.size()));
        size_t count = 0, last = 0;
        while (w.next(b)) ++count, last = b.body.size();
        EXPECT_EQ(count, c.boxes) << c.what;
        EXPECT_EQ(last, c.lastBody) << c.what;
    }
}

TEST(Mp4SampleTable, PlacesEverySampleAndTimesIt) {
    // Chunks of 2, then 3 samples; a run of 1024 then one short sample.
    Table t;
    t.sizes = {10, 20, 30, 40, 50, 60, 70};
    t.chunkOffsets = {100, 1000, 2000};
    t.runs = {{1, 2}, {2, 3}};
    t.times = {{6, 1024}, {1, 100}};
    Bytes boxes = sampleBoxes(t);
    ByteView all(boxes.v.data(), boxes.size());
    // The third view stays empty, so the chunk offsets have to come from stco.
    Mp4SampleBoxes found = {findMp4Box(all, "stsz"), findMp4Box(all, "stco"), {}, findMp4Box(all, "stsc"),
                            findMp4Box(all, "stts")};
    Mp4SampleTable table;
    ASSERT_TRUE(table.build(found, 1 << 20));
    ASSERT_EQ(table.count(), 7u);
    // Chunk 1 holds two samples, at 100 and 100 + 10. Chunk 2 starts the run of three: 1000, then
    // 1000 + 30, then 1030 + 40. Chunk 3 has just two samples left, at 2000 and 2000 + 60.
    const uint64_t offsets[] = {100, 110, 1000, 1030, 1070, 2000, 2060};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(table[i].offset, offsets[i]) << i;
        EXPECT_EQ(table[i].size, t.sizes[i]) << i;
    }
    EXPECT_EQ(table.totalDuration(), 6u * 1024 + 100);
    EXPECT_EQ(table.totalBytes(), 280u);
    EXPECT_EQ(table.startTime(6), 6u * 1024);
    // A sample owns the time from its start up to, but not including, the start of the next. The
    // total of 6244 belongs to no sample, so asking for it gives the count, 7.
    EXPECT_EQ(table.indexAt(0), 0u);
    EXPECT_EQ(table.indexAt(1023), 0u);
    EXPECT_EQ(table.indexAt(1024 * 5 + 7), 5u);
    EXPECT_EQ(table.indexAt(6 * 1024 + 99), 6u);
    EXPECT_EQ(table.indexAt(6 * 1024 + 100), 7u);

    // A sample past the end of the file ends the table; so does one no time reaches.
    ASSERT_TRUE(table.build(found, 2059));
    // The sixth sample covers bytes 2000 to 2059 and needs a file of 2060, one more than given.
    // The table stops before it and does not go on to later samples.
    EXPECT_EQ(table.count(), 5u);
    t.times = {{3, 1024}};
    boxes = sampleBoxes(t);
    // The old views pointed into the bytes just replaced, so they have to be taken again before
    // the next build.
    all = ByteView(boxes.v.data(), boxes.size());
    found = {findMp4Box(all, "stsz"), findMp4Box(all, "stco"), {}, findMp4Box(all, "stsc"), findMp4Box(all, "stts")};
    ASSERT_TRUE(table.build(found, 1 << 20));
    // The times now cover three samples, although sizes and chunks still describe seven.
    EXPECT_EQ(table.count(), 3u);
}

TEST(Mp4SampleTable, CountsThatLieAreHeldToTheBytes) {
    // Four billion samples of one size, in a table a few bytes long, in a small file.
    Bytes stsz, stco, stsc, stts;
    // These bodies are handed over without a box header, so each starts with its version and
    // flags. The common size of 16 means that no size list is needed to back up the huge count.
    stsz.u32be(0).u32be(16).u32be(0xFFFFFFFF);
    stco.u32be(0).u32be(0xFFFFFFFF).u32be(0);
    stsc.u32be(0).u32be(1).u32be(1).u32be(0xFFFFFFFF).u32be(1);
    stts.u32be(0).u32be(1).u32be(0xFFFFFFFF).u32be(1024);
    Mp4SampleBoxes boxes = {ByteView(stsz.v.data(), stsz.size()), ByteView(stco.v.data(), stco.size()), {},
                            ByteView(stsc.v.data(), stsc.size()), ByteView(stts.v.data(), stts.size())};
    Mp4SampleTable table;
    ASSERT_TRUE(table.build(boxes, 16 * 1000));
    // 16,000 bytes at 16 per sample leave room for 1000. The count has to be bounded before it
    // sizes any memory or loop.
    EXPECT_EQ(table.count(), 1000u);  // as many as the file can hold
    // Sizes per sample that the box does not hold: only those it does.
    Bytes few;
    // Claims a million sizes but holds two, 5 and 6.
    few.u32be(0).u32be(0).u32be(1000000).u32be(5).u32be(6);
    boxes.stsz = ByteView(few.v.data(), few.size());
    ASSERT_TRUE(table.build(boxes, 1 << 20));
    EXPECT_EQ(table.count(), 2u);
}

TEST(Mp4, TheFirstSoundTrackOfAKnownCodec) {
    Bytes alacConfig;
    alacConfig.u32be(4096).u8(0).u8(24).u8(40).u8(10).u8(14).u8(2).u16be(255).u32be(0).u32be(900000)
        .u32be(96000);
    Table table = aacTable(20);
    // Neither of the first two tracks may be picked: one is video, the other is sound in a codec
    // the reader does not know. Both come first, so taking the first track or the first sound
    // track would fail.
    std::vector<uint8_t> bytes = movie({mvhd(1000), track("vide", 90000, audioEntry("avc1", 0, 0, {}), table),
                                        track("soun", 44100, audioEntry("ac-3", 6, 48000, {}), table),
                                        track("soun", 96000, audioEntry("alac", 2, 96000, fullBox("alac", 0, alacConfig)), table)});
    Mp4Info info;
    ASSERT_TRUE(read(bytes, info));
    EXPECT_EQ(info.movieTimescale, 1000u);
    EXPECT_EQ(int(info.track.codec), int(Mp4Codec::alac));
    EXPECT_EQ(info.track.channels, 2u);
    // The entry's fixed-point field cannot hold this rate, so the value proves that the ALAC
    // configuration was read.
    EXPECT_EQ(info.track.sampleRate, 96000u);
    EXPECT_EQ(info.track.bitsPerSample, 24u);
    EXPECT_EQ(info.track.averageBitrate, 900000u);
    ASSERT_EQ(info.track.decoderConfig.size(), 36u);  // the whole box, for the decoder
    // The configuration is kept with its header: 8 bytes of box header, 4 of version and flags and
    // 24 of fields make 36, and byte 3 is the low byte of that size.
    EXPECT_EQ(info.track.decoderConfig[3], 36);
    EXPECT_EQ(info.track.samples.count(), 20u);

    // AAC: the rate and channels the decoder configuration names.
    bytes = movie({mvhd(1000), track("soun", 44100, audioEntry("mp4a", 1, 8000, esds(kStereoLc)), table)});
    ASSERT_TRUE(read(bytes, info));
    EXPECT_EQ(int(info.track.codec), int(Mp4Codec::aac));
    EXPECT_EQ(info.track.channels, 2u);
    EXPECT_EQ(info.track.sampleRate, 44100u);
    EXPECT_EQ(info.track.averageBitrate, 128000u);
    EXPECT_EQ(info.track.decoderConfig, kStereoLc.v);

    // MP3 in MP4, or only a codec we do not know: the sound track with codec unknown.
    bytes = movie({mvhd(1000), track("soun", 44100, audioEntry("mp4a", 2, 44100, esds(kStereoLc, 0x6B)), table)});
    ASSERT_TRUE(read(bytes, info));
    EXPECT_EQ(int(info.track.codec), int(Mp4Codec::unknown));

    struct Refused {
        const char* what;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"no sound track", movie({mvhd(1000), track("vide", 90000, audioEntry("avc1", 0, 0, {}), table)})},
        {"no samples", movie({mvhd(1000), track("soun", 44100, audioEntry("mp4a", 2, 44100, esds(kStereoLc)), Table())})},
        {"no movie box", movie({}, 10)},
    };
    for (Refused& r : refused) EXPECT_FALSE(read(r.bytes, info)) << r.what;
    std::vector<uint8_t> noType = movie({mvhd(1000), track("soun", 44100, audioEntry("mp4a", 2, 44100, esds(kStereoLc)), table)});
    // Byte 4 is the first letter of the first box's type. Its size is untouched, so the rest of
    // the file can still be walked and the type alone causes the refusal.
    noType[4] = 'x';
    EXPECT_FALSE(read(noType, info)) << "no file-type box";
}

TEST(Mp4, TheHeardSpanLeavesOutDelayAndPadding) {
    // Start and length are in samples, the edit's duration in ticks of the movie clock. 441 ms are
    // 19,448 samples; from 1024 they end at 20,472, 8 short of the media's end and less than the
    // 44 samples of one tick, so the span runs to the end: 19,456. 400 ms end far earlier and stay
    // 17,640. In the note, 840 and 3E80 are hexadecimal for 2112 and 16000.
    struct Case {
        const char* what;
        Bytes edit;
        uint32_t movieTimescale;
        uint32_t packets;
        const char* note;  // an iTunSMPB value, or null
        uint64_t start, length;
    } cases[] = {
        // 20 packets of 1024: 20,480 samples at 44.1 kHz.
        {"no edit, no note: all of it", {}, 1000, 20, nullptr, 0, 20480},
        {"an edit in milliseconds that ends within a tick of the end: the rest",
         editList(441, 1024), 1000, 20, nullptr, 1024, 19456},
        {"an edit that ends well before: its length", editList(400, 2112), 1000, 20, nullptr, 2112, 17640},
        {"an edit in the media's own clock", editList(16000, 2112), 44100, 20, nullptr, 2112, 16000},
        {"the note beside no edit", {}, 1000, 20, " 00000000 00000840 000001CA 0000000000003E80 00000000", 2112, 16000},
        {"the note beside an edit that shows all", editList(464, 0), 1000, 20,
         " 00000000 00000840 000001CA 0000000000003E80", 2112, 16000},
        {"an edit beats the note", editList(400, 1024), 1000, 20, " 0 840 1CA 3E80", 1024, 17640},
        {"an edit past the media: all of it", editList(400, 30000), 1000, 20, nullptr, 0, 20480},
    };
    for (const Case& c : cases) {
        std::vector<Bytes> children = {mvhd(c.movieTimescale),
                                       track("soun", 44100, audioEntry("mp4a", 2, 44100, esds(kStereoLc)),
                                             aacTable(c.packets), c.edit)};
        if (c.note) {
            Bytes mean, name, data;
            mean.u32be(0).text("com.apple.iTunes");
            name.u32be(0).text("iTunSMPB");
            data.u32be(1).u32be(0).text(c.note);
            // The note is a free-form tag: mean and name together identify it, and data holds the
            // text after a type of 1 and a zero locale.
            Bytes item = box("----", join({box("mean", mean), box("name", name), box("data", data)}));
            children.push_back(box("udta", fullBox("meta", 0, box("ilst", item))));
        }
        Mp4Info info;
        ASSERT_TRUE(read(movie(children, 200 * c.packets), info)) << c.what;
        Mp4PlaySpan span = info.playSpan();
        EXPECT_EQ(span.start, c.start) << c.what;
        EXPECT_EQ(span.length, c.length) << c.what;
    }
    // An empty edit (a pause) before the one that plays media is passed over.
    Bytes elst;
    // The first entry has a media time of -1, which marks a pause of 500 ms without media. The
    // second plays 400 ms from sample 2112.
    elst.u32be(2).u32be(500).u32be(0xFFFFFFFF).u32be(0x10000).u32be(400).u32be(2112).u32be(0x10000);
    Mp4Info info;
    ASSERT_TRUE(read(movie({mvhd(1000), track("soun", 44100, audioEntry("mp4a", 2, 44100, esds(kStereoLc)), aacTable(20),
                                              box("edts", fullBox("elst", 0, elst)))}),
                     info));
    EXPECT_EQ(info.playSpan().start, 2112u);
    EXPECT_EQ(info.playSpan().length, 17640u);
    EXPECT_DOUBLE_EQ(info.seconds(), 0.4);
}

TEST(Mp4, TagsOfTheMovie) {
    // A data box starts with the kind of value, 1 for UTF-8 text and 0 for plain bytes, then four
    // bytes of locale, then the value itself.
    auto item = [](const char* type, uint32_t kind, const Bytes& value) {
        Bytes data;
        data.u32be(kind).u32be(0).append(value.v);
        return box(type, box("data", data));
    };
    Bytes track;
    // The track number is the second 16-bit field and the total the third.
    track.u16be(0).u16be(7).u16be(12).u16be(0);
    // Two of the names are split into two literals because a hex escape takes every hex digit that
    // follows: the A of ART and the a of alb would otherwise become part of it.
    Bytes ilst = box("ilst", join({item("\xA9nam", 1, Bytes().text("題名")), item("\xA9" "ART", 1, Bytes().text("Artist")),
                                   item("\xA9" "alb", 1, Bytes().text("Album")), item("trkn", 0, track),
                                   item("\xA9too", 1, Bytes().text("encoder"))}));
    Bytes hdlr;
    hdlr.u32be(0).u32be(0).tag("mdir").zeros(12);
    for (bool quickTime : {false, true}) {
        // QuickTime's meta has no version and flags before its children.
        Bytes meta = quickTime ? box("meta", join({box("hdlr", hdlr), ilst})) : fullBox("meta", 0, join({fullBox("hdlr", 0, hdlr), ilst}));
        // Despite its name this is the content of a movie box without its header, which is what
        // the tag reader takes.
        Bytes moov = box("udta", meta);
        Mp4Tags tags;
        readMp4Tags(ByteView(moov.v.data(), moov.size()), tags);
        EXPECT_EQ(tags.title, "題名") << quickTime;
        EXPECT_EQ(tags.artist, "Artist");
        EXPECT_EQ(tags.album, "Album");
        EXPECT_EQ(tags.track, 7u);
        EXPECT_EQ(tags.trackTotal, 12u);
        EXPECT_FALSE(tags.gapless.present);
    }
    // An item whose data box is cut short gives nothing.
    Bytes cut = box("udta", fullBox("meta", 0, box("ilst", box("\xA9nam", box("data", Bytes().u32be(1))))));
    Mp4Tags tags;
    readMp4Tags(ByteView(cut.v.data(), cut.size()), tags);
    EXPECT_FALSE(tags.any());
}

TEST(Mp4, GaplessNoteAndDecoderConfiguration) {
    // The fields are hexadecimal and the first one is skipped. Shorter fields and a text that ends
    // after the fourth are accepted; three fields are not. The overlong field has the same value
    // as the one in the first case and is refused for its number of digits.
    struct Note {
        const char* text;
        bool ok;
        uint64_t priming, padding, samples;
    } notes[] = {
        {" 00000000 00000840 000001CA 00000000003F31F6 00000000", true, 0x840, 0x1CA, 0x3F31F6},
        {"0 1 2 3", true, 1, 2, 3},
        {" 00000000 00000840", false, 0, 0, 0},
        {" 00000000 00000840 000001CA 00000000000000003F31F6", false, 0, 0, 0},  // more than 64 bits
        {"", false, 0, 0, 0},
    };
    for (const Note& n : notes) {
        Mp4Gapless g;
        EXPECT_EQ(parseMp4Gapless(ByteView(n.text, std::strlen(n.text)), g), n.ok) << n.text;
        if (!n.ok) continue;
        EXPECT_EQ(g.priming, n.priming);
        EXPECT_EQ(g.padding, n.padding);
        EXPECT_EQ(g.samples, n.samples);
    }

    // The bits are 5 for the object type, 4 for a rate index and 4 for the channels. Index 15
    // means that 24 bits with the rate itself come next, as in the case with 32000. With type 5 a
    // second index follows the channels, and that one gives the reported 48000.
    struct Config {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        uint8_t type, channels;
        uint32_t rate;
    } configs[] = {
        {"LC, 44.1 kHz, stereo", {0x12, 0x10}, true, 2, 2, 44100},
        {"SBR naming 48 kHz over 24 kHz", {0x2B, 0x11, 0x88, 0x00}, true, 5, 2, 48000},
        {"a rate of its own", {0x17, 0x80, 0x3E, 0x80, 0x10}, true, 2, 2, 32000},
        {"the channels left to the stream", {0x12, 0x00}, true, 2, 0, 44100},
        {"a rate index of no rate", {0x16, 0x90}, false, 0, 0, 0},
        {"cut short", {0x12}, false, 0, 0, 0},
    };
    for (const Config& c : configs) {
        AacConfig aac;
        EXPECT_EQ(parseAacConfig(ByteView(c.bytes.data(), c.bytes.size()), aac), c.ok) << c.what;
        if (!c.ok) continue;
        EXPECT_EQ(aac.objectType, c.type) << c.what;
        EXPECT_EQ(aac.channels, c.channels) << c.what;
        EXPECT_EQ(aac.sampleRate, c.rate) << c.what;
    }
}

// Moov first and the media data missing or cut, as a broken download leaves it: no
// track to play, but the tags stay.
TEST(Mp4, TagsOfAMovieWhoseMediaDataIsGone) {
    Bytes data;
    data.u32be(1).u32be(0).text("Title");
    Bytes hdlr;
    hdlr.u32be(0).u32be(0).tag("mdir").zeros(12);
    Bytes udta = box("udta", fullBox("meta", 0, join({fullBox("hdlr", 0, hdlr), box("ilst", box("\xA9nam", box("data", data)))})));
    Table table = aacTable(20);
    // Points past the end of both files below, so no sample can be placed and the track has
    // nothing to play.
    table.chunkOffsets = {100000};
    Bytes ftyp;
    ftyp.tag("M4A ").u32be(0).tag("isom");
    Bytes moov = box("moov", join({mvhd(1000), track("soun", 44100, audioEntry("mp4a", 2, 44100, esds(kStereoLc)), table), udta}));
    // The first file stops after the movie box. In the second, mdat claims 100,000 bytes but just
    // 50 follow.
    const std::vector<uint8_t> files[] = {
        join({box("ftyp", ftyp), moov}).v,
        join({box("ftyp", ftyp), moov, Bytes().u32be(100000).tag("mdat").append(filled(50).v)}).v,
    };
    for (const std::vector<uint8_t>& bytes : files) {
        Mp4Info info;
        EXPECT_FALSE(read(bytes, info));
        MemorySource source(ByteView(bytes.data(), bytes.size()));
        Mp4Tags tags;
        // Tags have their own way in because the full read fails on these files; they must not
        // depend on a playable track.
        ASSERT_TRUE(readMp4MovieTags(source, tags));
        EXPECT_EQ(tags.title, "Title");
    }
    std::vector<uint8_t> noMovie = join({box("ftyp", ftyp)}).v;
    MemorySource source(ByteView(noMovie.data(), noMovie.size()));
    Mp4Tags tags;
    EXPECT_FALSE(readMp4MovieTags(source, tags));
}

TEST(Mp4, TimesThePacketsCannotPlayAreReplacedByThePackets) {
    // A timescale of 1, and a delta of 2^31: each AAC packet is 1024 frames, the edit goes.
    Table deltas = aacTable(20);
    deltas.times = {{20, 0x80000000u}};
    // In the first movie each packet would last 1024 seconds, and its edit is counted in that same
    // clock. In the second each packet lasts 2^31 ticks, more than 13 hours at 44.1 kHz.
    const std::vector<uint8_t> cases[] = {
        movie({mvhd(1000), track("soun", 1, audioEntry("mp4a", 2, 44100, esds(kStereoLc)), aacTable(20),
                                 editList(1000, 5))}),
        movie({mvhd(1000), track("soun", 44100, audioEntry("mp4a", 2, 44100, esds(kStereoLc)), deltas)}),
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        Mp4Info info;
        ASSERT_TRUE(read(bytes, info));
        // The clock now comes from the AAC configuration, so 20 packets of 1024 frames last 20,480
        // / 44,100, about 0.46 seconds.
        EXPECT_EQ(info.track.timescale, 44100u);
        EXPECT_EQ(info.track.samples.totalDuration(), 20u * 1024);
        EXPECT_EQ(info.track.samples.startTime(7), 7u * 1024);
        EXPECT_FALSE(info.track.edit.present);
        EXPECT_DOUBLE_EQ(info.seconds(), 20 * 1024 / 44100.0);
    }
}

TEST(Mp4, FragmentsAddTheirSamples) {
    // An empty sample table, the movie's defaults in trex, two fragments of runs.
    Bytes trex;
    // In order: the track id, the sample description, then the default duration of 1024, size of
    // 10 and flags.
    trex.u32be(1).u32be(1).u32be(1024).u32be(10).u32be(0);
    Bytes tkhd;
    tkhd.u32be(0).u32be(0).u32be(1).zeros(8);
    Bytes trak = track("soun", 44100, audioEntry("mp4a", 2, 44100, esds(kStereoLc)), Table());
    // The track id goes in a tkhd at the front of the trak.
    Bytes withId = box("trak", join({fullBox("tkhd", 0, tkhd), Bytes{std::vector<uint8_t>(trak.v.begin() + 8, trak.v.end())}}));
    Bytes ftyp;
    ftyp.tag("iso5").u32be(0).tag("isom");
    Bytes file = join({box("ftyp", ftyp), box("moov", join({mvhd(1000), withId, box("mvex", fullBox("trex", 0, trex))}))});
    // A moof of one traf (tfhd: track 1, the rest from trex; trun: a data offset, and sizes
    // when asked for), then its mdat.
    auto fragment = [&](uint32_t samples, bool sizes) {
        // Taken before anything is appended, so it is the file offset of the moof.
        size_t moofAt = file.size();
        Bytes tfhd, trun, data;
        tfhd.u32be(1);
        // 0x1 says that a data offset is present, 0x200 that each sample brings its size.
        // Durations are never written, so they have to come from trex.
        const uint32_t flags = 0x1 | (sizes ? 0x200 : 0);
        const size_t trunSize = 12 + 8 + (sizes ? 4 * samples : 0);
        // Counted from the first byte of the moof, as tfhd names no other base. For five samples
        // without sizes trun is 20 bytes and the offset 60; for three with sizes it is 32 and the
        // offset 72. A field added to any of these boxes has to be added here too.
        const uint32_t dataOffset = uint32_t(8 + 8 + 16 + trunSize + 8);  // moof, traf, tfhd, trun, mdat header
        trun.u8(0).u8(0).u8(uint8_t(flags >> 8)).u8(uint8_t(flags)).u32be(samples).u32be(dataOffset);
        for (uint32_t i = 0; sizes && i < samples; ++i) trun.u32be(12);
        file.append(box("moof", box("traf", join({fullBox("tfhd", 0, tfhd), box("trun", trun)}))).v);
        file.append(box("mdat", filled(samples * (sizes ? 12 : 10), 0x5A)).v);
        return moofAt;
    };
    // Fragments are appended to the shared file, so the order of the calls is the order of the
    // samples: five of 10 bytes from the defaults, then three of 12.
    size_t first = fragment(5, false);
    fragment(3, true);
    Mp4Info info;
    ASSERT_TRUE(read(file.v, info));
    const Mp4SampleTable& samples = info.track.samples;
    ASSERT_EQ(samples.count(), 8u);
    EXPECT_EQ(samples[0].size, 10u);
    EXPECT_EQ(samples[5].size, 12u);
    // The filler byte shows that the offset leads into the audio and not into a box header.
    EXPECT_EQ(file.v[size_t(samples[0].offset)], 0x5A);
    EXPECT_GT(samples[0].offset, first);
    EXPECT_EQ(samples[6].offset, samples[5].offset + 12);
    // Both fragments count on one timeline: the second continues at 5 * 1024 and does not start
    // again at 0.
    EXPECT_EQ(samples.totalDuration(), 8u * 1024);
    EXPECT_EQ(samples.startTime(6), 6u * 1024);
}
