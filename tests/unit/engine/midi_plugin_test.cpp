// The MIDI plug-in, loaded from the shipped folder with the bank beside it: its files
// rendered against Debian's fluidsynth with the same bank (the .raw beside each fixture),
// the length the file information gives, seeks that rebuild the channels, the end sync,
// and hostile files that end cleanly.

#include <cmath>
#include <string>

#include "engine_test_support.h"
#include "formats/smf.h"
#include "platform/file_reader.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr DWORD kMidiCtype = 0x10D00;
constexpr size_t kRate = 44100;
struct MidiCase {
    const char* file;
    bool timed;  // its notes start sharply and stand apart, so their onsets can be compared
};
const MidiCase kFiles[] = {{"midi_scale.mid", true}, {"midi_chords.mid", false}, {"midi_drums.mid", true},
                           {"midi_tempo.mid", true}, {"midi_bend.mid", true},   {"midi_pedal.mid", true},
                           {"midi_dense.mid", false}};

// RMS of stereo frames in windows of `window` frames every `hop` frames (every window
// when 0), for the frames [0, frames).
std::vector<double> envelope(const std::vector<int16_t>& samples, size_t frames, size_t window, size_t hop = 0) {
    std::vector<double> out;
    for (size_t at = 0; at + window <= frames && (at + window) * 2 <= samples.size(); at += hop ? hop : window) {
        double sum = 0;
        for (size_t i = at * 2; i < (at + window) * 2; ++i) sum += double(samples[i]) * samples[i];
        out.push_back(std::sqrt(sum / double(window)));
    }
    return out;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= double(n), mb /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// Where a note struck at `ms` is heard: the first millisecond from 10 ms before it whose
// window's loudness has risen a quarter of the way from what sounded before to the peak of
// its first 30 ms. -1 where the note does not stand out from what already sounds.
int onsetNear(const std::vector<double>& perMs, int ms) {
    if (ms < 0 || size_t(ms) + 30 >= perMs.size()) return -1;
    double peak = 0;
    for (int i = ms; i < ms + 30; ++i) peak = std::max(peak, perMs[size_t(i)]);
    const int from = std::max(ms - 10, 0);
    const double before = ms >= 10 ? perMs[size_t(from)] : 0;  // silence before the start
    if (peak < 3 * before + 200) return -1;
    for (int i = from; i < ms + 30; ++i)
        if (perMs[size_t(i)] >= before + (peak - before) / 4) return i;
    return -1;
}

// The milliseconds of the file's note-ons, from `from` seconds on, relative to it.
std::vector<int> noteTimes(const std::string& path, double from = 0) {
    auto file = platform::FileReader::open(path.c_str(), platform::kShareAll);
    formats::SmfSequence sequence;
    std::vector<int> out;
    if (!file || !formats::readSmfSequence(*file, sequence)) return out;
    for (const formats::SmfEvent& e : sequence.events)
        if ((e.status & 0xF0) == 0x90 && e.data2 && e.seconds >= from) out.push_back(int(std::lround((e.seconds - from) * 1000)));
    return out;
}

// Each note that stands out in both starts in ours within 5 ms of where it starts in the
// reference; nearly every note that stands out there stands out in ours. Returns how many
// were compared.
size_t compareOnsets(const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, size_t frames,
                     const std::vector<int>& notes) {
    // Windows of 5 ms each millisecond: long enough for a low note's periods.
    std::vector<double> a = envelope(ours, frames, kRate / 200, kRate / 1000);
    std::vector<double> b = envelope(reference, frames, kRate / 200, kRate / 1000);
    size_t standOut = 0, compared = 0;
    for (int ms : notes) {
        int theirs = onsetNear(b, ms);
        if (theirs < 0) continue;
        ++standOut;
        int mine = onsetNear(a, ms);
        if (mine < 0) continue;
        EXPECT_NEAR(mine, theirs, 5) << "the note at " << ms << " ms";
        ++compared;
    }
    EXPECT_GE(compared * 10, standOut * 8) << compared << " of " << standOut << " notes stand out in both";
    return compared;
}

double fileSeconds(const std::string& path) {
    auto file = platform::FileReader::open(path.c_str(), platform::kShareAll);
    formats::SmfInfo info;
    return file && formats::readSmf(*file, info) ? info.seconds : -1;
}

// A format-0 file of the given events (delta, bytes...) after a header of `division`.
std::string midiFile(const std::string& events, uint16_t division = 96) {
    std::string body = events + std::string("\x00\xFF\x2F\x00", 4);
    auto be32 = [](size_t n) {
        return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    };
    return std::string("MThd") + be32(6) + std::string("\x00\x00\x00\x01", 4) + char(division >> 8) + char(division) +
           "MTrk" + be32(body.size()) + body;
}

class EngineMidiPlugin : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        plugin_ = BASS_PluginLoad(shipped("bass_plugin\\bassmidi.dll").c_str(), 0);
        ASSERT_NE(plugin_, 0u) << BASS_ErrorGetCode();
    }
    HSTREAM open(const std::string& path, DWORD flags = BASS_STREAM_DECODE) {
        return BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, flags);
    }
    HPLUGIN plugin_ = 0;
};

class EngineMidiPlaying : public EngineMidiPlugin {
protected:
    int device() const override { return -1; }
};

}  // namespace

TEST_F(EngineMidiPlugin, RendersAsTheReferenceSynthesiserWithTheFilesOwnLength) {
    const BASS_PLUGININFO* info = BASS_PluginGetInfo(plugin_);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->formatc, 1u);
    EXPECT_EQ(info->formats[0].ctype, kMidiCtype);
    EXPECT_STREQ(info->formats[0].exts, "*.mid;*.midi;*.rmi");
    for (const MidiCase& c : kFiles) {
        const char* name = c.file;
        SCOPED_TRACE(name);
        HSTREAM stream = open(fixture(name));
        ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
        BASS_CHANNELINFO channel = {};
        ASSERT_TRUE(BASS_ChannelGetInfo(stream, &channel));
        EXPECT_EQ(channel.ctype, kMidiCtype);
        EXPECT_EQ(channel.freq, 44100u);
        EXPECT_EQ(channel.chans, 2u);
        // The length of the file information, to the sample.
        const size_t frames = size_t(std::llround(fileSeconds(fixture(name)) * kRate));
        EXPECT_EQ(BASS_ChannelGetLength(stream), QWORD(frames) * 4);
        std::vector<int16_t> ours = decodeAll(stream);
        EXPECT_EQ(ours.size(), frames * 2);
        BASS_StreamFree(stream);
        // The reference goes on while its voices die away; within our length, the notes
        // start where its notes start and the loudness follows its loudness.
        std::vector<int16_t> reference = readSamples(fixture(name) + ".raw");
        ASSERT_GE(reference.size(), frames * 2);
        if (c.timed) {
            EXPECT_GT(compareOnsets(ours, reference, frames, noteTimes(fixture(name))), 0u);
        }
        EXPECT_GT(correlation(envelope(ours, frames, kRate / 100), envelope(reference, frames, kRate / 100)), 0.9);
    }
}

TEST_F(EngineMidiPlugin, ASeekLandsOnTheNotesOfThatPointWithTheirControllers) {
    const std::string scale = fixture("midi_scale.mid"), pedal = fixture("midi_pedal.mid");
    struct Case {
        const std::string& file;
        double at;
        bool held;  // notes sound at that point: held by the pedal, struck again at the seek
    } cases[] = {{scale, 1.2, false}, {scale, 0.75, false}, {pedal, 2.0, true}, {pedal, 3.9, true}, {pedal, 4.2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " at " + std::to_string(c.at));
        HSTREAM whole = open(c.file), seeked = open(c.file);
        std::vector<int16_t> all = decodeAll(whole);
        const QWORD bytes = BASS_ChannelSeconds2Bytes(seeked, c.at);
        const size_t from = size_t(bytes / 4);
        ASSERT_TRUE(BASS_ChannelSetPosition(seeked, bytes));
        EXPECT_EQ(BASS_ChannelGetPosition(seeked), bytes);
        std::vector<int16_t> rest = decodeAll(seeked);
        ASSERT_EQ(rest.size() + from * 2, all.size());
        BASS_StreamFree(whole);
        BASS_StreamFree(seeked);
        std::vector<int16_t> after(all.begin() + long(from) * 2, all.end());
        // The notes struck later start where they start without the seek.
        compareOnsets(rest, after, rest.size() / 2, noteTimes(c.file, double(from) / kRate));
        // Held notes sound from the seek on; nothing else does.
        std::vector<double> start = envelope(rest, kRate / 10, kRate / 100);
        EXPECT_EQ(start[5] > 100, c.held) << start[5];
    }
}

TEST_F(EngineMidiPlaying, TheEndSyncComesAtTheEnd) {
    TempFolder folder;
    // Three eighth notes at 120 BPM: 0.75 s.
    folder.write("short.mid", midiFile(std::string("\x00\x90\x3C\x64\x30\x80\x3C\x00\x00\x90\x40\x64\x30\x80\x40"
                                                   "\x00\x00\x90\x43\x64\x30\x80\x43\x00",
                                                   24),
                                       96));
    HSTREAM stream = open(folder.file("short.mid"), 0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_ChannelGetLength(stream), QWORD(std::llround(0.75 * kRate)) * 4);
    ASSERT_NE(BASS_ChannelSetSync(stream, kEndSync, 0, reinterpret_cast<SYNCPROC*>(uintptr_t(kEndMessage)), 0), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, TRUE));
    EXPECT_TRUE(waitFor([&] { return endMessages() == 1; }, 5000));
    EXPECT_EQ(BASS_ChannelIsActive(stream), DWORD(BASS_ACTIVE_STOPPED));
    BASS_StreamFree(stream);
}

TEST_F(EngineMidiPlugin, HostileFilesEndOrAreRefusedCleanly) {
    TempFolder folder;
    // Four thousand notes struck at once on every channel, held for a second.
    std::string flood;
    for (int i = 0; i < 4000; ++i) flood += std::string{0, char(0x90 | (i % 16)), char(i % 128), 100};
    flood += std::string("\x60\x80\x3C\x00", 4);
    std::string huge = midiFile("");
    huge[10] = char(0xFF), huge[11] = char(0xFF);  // 65,535 tracks announced, one there
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"flood.mid", midiFile(flood), true},
        {"tempo0.mid", midiFile(std::string("\x00\xFF\x51\x03\x00\x00\x00\x00\x90\x3C\x64\x60\x80\x3C\x00", 15)), true},
        {"running.mid", midiFile(std::string("\x00\x3C\x64\x60\x3C\x00", 6)), true},
        {"unterminated.mid", midiFile(std::string("\x00\x90\x3C\x64\x83", 5)).substr(0, 30), true},
        {"tracks.mid", huge, true},
        {"nodivision.mid", midiFile(std::string("\x00\x90\x3C\x64", 4), 0), false},
        {"header.mid", std::string("MThd\x00\x00", 6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(c.name, c.bytes);
        DWORD start = GetTickCount();
        HSTREAM stream = open(folder.file(c.name));
        EXPECT_EQ(stream != 0, c.opens) << BASS_ErrorGetCode();
        if (stream) {
            EXPECT_LE(decodeAll(stream).size(), size_t(2 * kRate * 2));
            BASS_StreamFree(stream);
        }
        EXPECT_LT(GetTickCount() - start, 20000u);
    }
}

// The plug-in alone in a folder of its own: the user's bank by its fixed name is the one
// played, and without any bank the plug-in takes no file.
TEST_F(EngineTest, AUsersBankBesideThePluginReplacesTheShippedOne) {
    TempFolder folder;
    const std::string plugin = readBytes(shipped("bass_plugin\\bassmidi.dll"));
    folder.write("bassmidi.dll", plugin);
    folder.write("scale.mid", readBytes(fixture("midi_scale.mid")));
    const HPLUGIN handle = BASS_PluginLoad(folder.file("bassmidi.dll").c_str(), 0);
    ASSERT_NE(handle, 0u) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, folder.file("scale.mid").c_str(), 0, 0, BASS_STREAM_DECODE), 0u);

    // The bank is looked for again at the next file: one put in place meanwhile plays.
    folder.write("midi.sf2", readBytes(fixture("midi_seed.sf2")));
    HSTREAM stream = BASS_StreamCreateFile(FALSE, folder.file("scale.mid").c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    std::vector<int16_t> ours = decodeAll(stream);
    BASS_StreamFree(stream);
    std::vector<int16_t> shipped = readSamples(fixture("midi_scale.mid") + ".raw");
    const size_t frames = ours.size() / 2;
    // Its one saw-tooth preset sounds, but not as the shipped bank's piano.
    EXPECT_EQ(frames, size_t(std::llround(fileSeconds(fixture("midi_scale.mid")) * kRate)));
    int loudest = 0;
    for (int16_t sample : ours) loudest = std::max(loudest, std::abs(int(sample)));
    EXPECT_GT(loudest, 500);
    EXPECT_LT(correlation(envelope(ours, frames, kRate / 100), envelope(shipped, frames, kRate / 100)), 0.9);
    BASS_PluginFree(handle);  // a loaded DLL cannot be deleted with its folder
}
