#include <gtest/gtest.h>

#include "formats/smf.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {

Bytes varLength(uint32_t value) {
    uint8_t bytes[4];
    int n = 0;
    do { bytes[n++] = uint8_t(value & 0x7F); value >>= 7; } while (value && n < 4);
    Bytes b;
    for (int i = n - 1; i >= 0; --i) b.u8(uint8_t(bytes[i] | (i ? 0x80 : 0)));
    return b;
}

struct Track {
    Bytes events;
    Track& note(uint32_t delta) {  // note on, then off with running status
        events.append(varLength(delta).v).u8(0x90).u8(60).u8(100);
        events.append(varLength(0).v).u8(60).u8(0);
        return *this;
    }
    Track& program(uint32_t delta) { events.append(varLength(delta).v).u8(0xC0).u8(5); return *this; }
    Track& tempo(uint32_t delta, uint32_t microseconds) {
        events.append(varLength(delta).v).u8(0xFF).u8(0x51).u8(3)
            .u8(uint8_t(microseconds >> 16)).u8(uint8_t(microseconds >> 8)).u8(uint8_t(microseconds));
        return *this;
    }
    Track& sysex(uint32_t delta) { events.append(varLength(delta).v).u8(0xF0).u8(3).u8(1).u8(2).u8(0xF7); return *this; }
    Track& end(uint32_t delta) { events.append(varLength(delta).v).u8(0xFF).u8(0x2F).u8(0); return *this; }
};

std::vector<uint8_t> smf(uint16_t format, uint16_t division, const std::vector<Track>& tracks) {
    Bytes b;
    b.tag("MThd").u32be(6).u16be(format).u16be(uint16_t(tracks.size())).u16be(division);
    for (const Track& t : tracks) b.tag("MTrk").u32be(uint32_t(t.events.size())).append(t.events.v);
    return b.v;
}

double seconds(const std::vector<uint8_t>& file) {
    MemorySource source(ByteView(file.data(), file.size()));
    SmfInfo info;
    EXPECT_TRUE(readSmf(source, info));
    return info.seconds;
}

}  // namespace

TEST(Smf, LengthThroughTheTempoMap) {
    // 480 ticks per quarter. 960 ticks at 120 BPM (1 s), then 60 BPM for 960 ticks (2 s).
    Track conductor;
    conductor.tempo(0, 500000).tempo(960, 1000000).end(960);
    Track notes;
    notes.program(0).note(480).sysex(0).note(480).note(960);
    EXPECT_NEAR(seconds(smf(1, 480, {conductor, notes})), 3.0, 1e-9);
    // Without tempo events the tempo is 120 BPM; format 0 is one track.
    Track single;
    single.note(1920).end(0);
    EXPECT_NEAR(seconds(smf(0, 480, {single})), 2.0, 1e-9);
    // A tempo change in a later track of format 1 still counts; the longest track decides.
    Track late;
    late.tempo(480, 250000).end(0);
    Track longest;
    longest.note(1440).end(0);
    EXPECT_NEAR(seconds(smf(1, 480, {longest, late})), 0.5 + 0.5, 1e-9);
}

TEST(Smf, SequentialTracksAndSmpteTime) {
    // Format 2: each track in turn, each with its own tempo.
    Track a, b;
    a.tempo(0, 1000000).note(96).end(0);  // 1 s at 60 BPM, 96 ticks per quarter
    b.note(192).end(0);                   // 1 s at the default 120 BPM
    EXPECT_NEAR(seconds(smf(2, 96, {a, b})), 2.0, 1e-9);
    // SMPTE: 25 frames of 40 ticks, a tempo event changes nothing.
    Track t;
    t.tempo(0, 1000000).note(2500).end(0);
    EXPECT_NEAR(seconds(smf(1, uint16_t(0xE7 << 8 | 40), {t})), 2.5, 1e-9);
    // 29.97 drop-frame rate: 30 frames take 1.001 s.
    Track d;
    d.note(3000).end(0);
    EXPECT_NEAR(seconds(smf(0, uint16_t(0xE3 << 8 | 100), {d})), 1.001, 1e-9);
}

TEST(Smf, BrokenTracksGiveWhatWasRead) {
    Track t;
    t.note(480).note(480);
    auto file = smf(0, 480, {t});
    // Cut inside the second note: only the first counts.
    auto cut = file;
    cut.resize(cut.size() - 6);
    EXPECT_NEAR(seconds(cut), 0.5, 1e-9);
    // A track that claims 4 GB.
    auto lying = file;
    lying[18] = lying[19] = lying[20] = lying[21] = 0xFF;
    EXPECT_NEAR(seconds(lying), 1.0, 1e-9);
    // A data byte with no running status ends the track.
    Track noStatus;
    noStatus.events.u8(0x10).u8(0x40).u8(0x40);
    EXPECT_EQ(seconds(smf(0, 480, {noStatus})), 0.0);
    // A varlength of five bytes ends it too.
    Track longDelta;
    longDelta.note(480);
    longDelta.events.u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x7F).u8(0x90).u8(1).u8(1);
    EXPECT_NEAR(seconds(smf(0, 480, {longDelta})), 0.5, 1e-9);
    // Division 0 has no time base.
    EXPECT_EQ(seconds(smf(0, 0, {t})), 0.0);

    SmfInfo info;
    for (std::vector<uint8_t> bad : {std::vector<uint8_t>{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1},
                                     Bytes().tag("MThd").u32be(0xFFFFFFFF).u16be(0).u16be(1).u16be(96).v,
                                     Bytes().tag("RIFF").u32le(4).tag("WAVE").v}) {
        MemorySource source(ByteView(bad.data(), bad.size()));
        EXPECT_FALSE(readSmf(source, info));
    }
}

TEST(Smf, InsideRiffRmid) {
    Track t;
    t.note(960).end(0);
    Bytes midi;
    midi.append(smf(0, 480, {t}));
    auto file = riffFile("RMID", {riffChunk("data", midi)});
    EXPECT_TRUE(probeSmf(ByteView(file.data(), file.size())));
    EXPECT_NEAR(seconds(file), 1.0, 1e-9);
}

namespace {

SmfSequence sequence(const std::vector<uint8_t>& file) {
    MemorySource source(ByteView(file.data(), file.size()));
    SmfSequence out;
    EXPECT_TRUE(readSmfSequence(source, out));
    return out;
}

}  // namespace

TEST(SmfSequence, EventsOfAllTracksInTheOrderTheySound) {
    Track conductor;
    conductor.tempo(0, 500000).tempo(960, 1000000).end(960);
    Track notes;
    notes.program(0).note(480).sysex(0).note(480).note(960);
    // A Roland reset and a General MIDI reset among the SysEx that are skipped.
    notes.events.append(varLength(0).v).u8(0xF0).u8(10).u8(0x41).u8(0x10).u8(0x42).u8(0x12).u8(0x40).u8(0x00)
        .u8(0x7F).u8(0x00).u8(0x41).u8(0xF7);
    notes.events.append(varLength(0).v).u8(0xF0).u8(5).u8(0x7E).u8(0x7F).u8(0x09).u8(0x01).u8(0xF7);
    SmfSequence s = sequence(smf(1, 480, {conductor, notes}));
    EXPECT_NEAR(s.info.seconds, 3.0, 1e-9);
    struct Want {
        double seconds;
        uint8_t status, data1, data2;
    };
    const Want want[] = {{0, 0xC0, 5, 0},    {0.5, 0x90, 60, 100}, {0.5, 0x90, 60, 0}, {1.0, 0x90, 60, 100},
                         {1.0, 0x90, 60, 0}, {3.0, 0x90, 60, 100}, {3.0, 0x90, 60, 0},
                         {3.0, 0xF0, uint8_t(SmfSystemReset::roland), 0},
                         {3.0, 0xF0, uint8_t(SmfSystemReset::generalMidi), 0}};
    ASSERT_EQ(s.events.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(s.events[i].seconds, want[i].seconds, 1e-9);
        EXPECT_EQ(s.events[i].status, want[i].status);
        EXPECT_EQ(s.events[i].data1, want[i].data1);
        EXPECT_EQ(s.events[i].data2, want[i].data2);
    }
    // Format 2: the tracks play in turn, each through its own tempo.
    Track slow, fast;
    slow.tempo(0, 1000000).note(480).end(0);
    fast.note(480).end(0);
    s = sequence(smf(2, 480, {slow, fast}));
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_NEAR(s.events[2].seconds, 1.5, 1e-9);
    EXPECT_NEAR(s.info.seconds, 1.5, 1e-9);
}

TEST(SmfSequence, HostileFilesEndCleanly) {
    // Tempo 0, running status at a track's start, a delta past the end, no time base.
    Track zeroTempo;
    zeroTempo.tempo(0, 0).note(1000).end(0);
    SmfSequence s = sequence(smf(0, 96, {zeroTempo}));
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[1].seconds, 0.0);
    Track running;
    running.events.u8(0).u8(60).u8(100);
    EXPECT_TRUE(sequence(smf(0, 96, {running})).events.empty());
    Track cut;
    cut.note(10);
    cut.events.u8(0x81);
    EXPECT_EQ(sequence(smf(0, 96, {cut})).events.size(), 2u);
    std::vector<uint8_t> noDivision = smf(0, 0, {cut});
    MemorySource source(ByteView(noDivision.data(), noDivision.size()));
    EXPECT_FALSE(readSmfSequence(source, s));
}
