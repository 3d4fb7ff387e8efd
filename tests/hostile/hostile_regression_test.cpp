// Faults the damaged-media runs found, kept as tests. Each sweeps the kind of damage that
// found the fault rather than replaying one file, so that it still bites when the test
// media are made anew.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bass.h"
#include "components/sinku/sinku_api.h"
#include "formats/byte_view.h"
#include "formats/mpeg_frame.h"
#include "formats/ogg.h"
#include "platform/entry_point.h"
#include "tests/hostile/media_structure.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The Ogg page that holds byte at, with its check made right again.
void refreshOggPage(std::string& bytes, size_t at) {
    size_t page = bytes.rfind("OggS", at);
    formats::OggPage header;
    ASSERT_TRUE(formats::parseOggPage(formats::ByteView(bytes.data() + page, bytes.size() - page), header, false));
    std::memset(&bytes[page + 22], 0, 4);
    uint32_t crc = formats::oggPageCrc(formats::ByteView(bytes.data() + page, header.totalSize()));
    for (int i = 0; i < 4; ++i) bytes[page + 22 + i] = char(crc >> (8 * i));
}

TEST(HostileMediaFindings, AModuleWhoseCompressedSampleCannotBeSetUpLoadsWithoutIt) {
    // The module player asked the Vorbis decoder again after its set-up failed, and the
    // decoder then divided by zero: listing such a file crashed the player in the file
    // information, and loading it crashed it in the audio library.
    const std::string song = readBytes(fixture("engine_song.mo3"));
    const size_t setup = song.find("\x05vorbis");
    ASSERT_NE(setup, std::string::npos);
    const size_t end = song.find("OggS", setup);
    ASSERT_NE(end, std::string::npos);

    HMODULE sinku = LoadLibraryA(shipped("sinku.dll").c_str());
    auto getFileInfo = entryPoint<SinkuGetFileInfoAuto>(sinku, "GetFileInfoAuto");
    ASSERT_NE(getFileInfo, nullptr);
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    TempFolder folder;
    const std::string path = folder.file("damaged.mo3");
    int loaded = 0, described = 0;
    for (size_t at = setup + 7; at < end; ++at) {
        std::string bytes = song;
        bytes[at] ^= 0x40;
        refreshOggPage(bytes, at);
        folder.write("damaged.mo3", bytes);
        static FileInfoBlock block;
        std::memset(&block, 0, sizeof block);
        std::strcpy(block.path, path.c_str());
        described += getFileInfo(&block) == 1 && block.fileFormat == kFileFormatMo3;
        HMUSIC music = BASS_MusicLoad(FALSE, path.c_str(), 0, 0, BASS_MUSIC_DECODE, 0);
        if (music) {
            ++loaded;
            char piece[4096];
            BASS_ChannelGetData(music, piece, sizeof piece);
            BASS_MusicFree(music);
        }
    }
    // The song's patterns are intact whatever became of the sample.
    EXPECT_EQ(described, int(end - setup - 7));
    EXPECT_EQ(loaded, int(end - setup - 7));
    BASS_Free();
    FreeLibrary(sinku);
}

// Where each MPEG frame of bytes starts, from the first sync on.
std::vector<size_t> mpegFrames(const std::string& bytes) {
    std::vector<size_t> frames;
    size_t at = bytes.find('\xFF');
    formats::MpegFrameHeader header;
    while (at + 4 <= bytes.size() && formats::parseMpegFrameHeader(formats::ByteView(bytes.data() + at, 4), header)) {
        frames.push_back(at);
        at += header.frameLength;
    }
    return frames;
}

// All a decoding channel delivers from where it is.
QWORD decodeRest(HSTREAM stream) {
    QWORD total = 0;
    char piece[20000];
    for (DWORD got; (got = BASS_ChannelGetData(stream, piece, sizeof piece)) != DWORD(-1) && got;) total += got;
    return total;
}

// A prescanned stream delivers its length, whole and after a seek.
void expectKeepsToItsLength(const TempFolder& folder, const std::string& bytes) {
    folder.write("damaged.mp3", bytes);
    HSTREAM stream =
        BASS_StreamCreateFile(FALSE, folder.file("damaged.mp3").c_str(), 0, 0, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    ASSERT_NE(stream, 0u);
    const QWORD length = BASS_ChannelGetLength(stream);
    EXPECT_EQ(decodeRest(stream), length);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, length / 2 / 4 * 4));
    const QWORD landed = BASS_ChannelGetPosition(stream);
    EXPECT_EQ(landed, length / 2 / 4 * 4);
    EXPECT_EQ(decodeRest(stream), length - landed);
    BASS_StreamFree(stream);
}

TEST(HostileMediaFindings, ADamagedMpegStreamKeepsToItsPrescannedLength) {
    // The decoder made more of such frames than the prescan counted: a frame whose
    // header names another MPEG version (one bit flipped) ran the stream past its
    // length, and runs of frames repeated (a careless joiner, a stuck recorder) made the
    // rest after a seek longer than the length left.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    TempFolder folder;
    for (const char* name : {"engine_cbr.mp3", "engine_vbr.mp3"}) {
        const std::string song = readBytes(fixture(name));
        const std::vector<size_t> frames = mpegFrames(song);
        ASSERT_GT(frames.size(), 40u) << name;
        for (size_t frame : {frames.size() / 4, frames.size() / 2}) {
            SCOPED_TRACE(std::string(name) + ": frame " + std::to_string(frame) + " of another version");
            std::string bytes = song;
            bytes[frames[frame] + 1] ^= 0x10;
            expectKeepsToItsLength(folder, bytes);
        }
        for (size_t first : {size_t(1), frames.size() / 3, frames.size() / 2}) {
            for (size_t run : {1, 3}) {
                for (int times : {2, 40, 150}) {
                    SCOPED_TRACE(std::string(name) + ": frames " + std::to_string(first) + "+" + std::to_string(run) +
                                 " x" + std::to_string(times));
                    const std::string frameRun = song.substr(frames[first], frames[first + run] - frames[first]);
                    std::string bytes = song;
                    for (int i = 1; i < times; ++i) bytes.insert(frames[first], frameRun);
                    expectKeepsToItsLength(folder, bytes);
                }
            }
        }
    }
    BASS_Free();
}

// The audio library with every plug-in of the shipped folder, for one test.
class WithPlugins {
public:
    WithPlugins() {
        EXPECT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(shipped("bass_plugin\\*.dll").c_str(), &found);
        EXPECT_NE(search, INVALID_HANDLE_VALUE);
        if (search == INVALID_HANDLE_VALUE) return;
        do {
            EXPECT_NE(BASS_PluginLoad(shipped(std::string("bass_plugin\\") + found.cFileName).c_str(), 0), 0u)
                << found.cFileName;
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    ~WithPlugins() {
        BASS_Free();
        BASS_PluginFree(0);
    }
};

// Every heap of the process, walked: damage that did not crash shows here.
bool heapsSound() {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    for (DWORD i = 0; i < count && i < 256; ++i)
        if (!HeapValidate(heaps[i], 0, nullptr)) return false;
    return true;
}

// Reads up to bytes from where the channel is.
std::string decodeSome(DWORD channel, size_t bytes) {
    std::string out(bytes, '\0');
    size_t done = 0;
    for (DWORD got; done < bytes && (got = BASS_ChannelGetData(channel, &out[done], DWORD(bytes - done))) != DWORD(-1) && got;)
        done += got;
    out.resize(done);
    return out;
}

// The file as a prescanned decoding stream, dragged about as a listener would: past where
// its audio stops, back to the start, near the end, and on. The start must always be
// reachable, and nothing delivered past the length; what the start gives is returned.
std::string seekAbout(const std::string& path) {
    HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    if (!stream) return "refused";
    const QWORD length = BASS_ChannelGetLength(stream);
    decodeSome(stream, 20000);
    for (QWORD to : {length / 2, length / 8 * 7}) {
        BASS_ChannelSetPosition(stream, to / 4 * 4);
        decodeSome(stream, 20000);
    }
    EXPECT_TRUE(BASS_ChannelSetPosition(stream, 0)) << "error " << BASS_ErrorGetCode();
    std::string start = decodeSome(stream, 8192);
    if (BASS_ChannelSetPosition(stream, length * 3 / 4 / 4 * 4)) {
        const QWORD landed = BASS_ChannelGetPosition(stream);
        EXPECT_LE(decodeRest(stream), length - landed);
    }
    BASS_StreamFree(stream);
    return start;
}

// Where each unit of a kind starts, and its size.
std::vector<Unit> unitsOfKind(const std::string& bytes, const char* kind) {
    std::vector<Unit> units;
    for (const Unit& unit : unitsOf(bytes))
        if (unit.kind == kind) units.push_back(unit);
    return units;
}

TEST(HostileMediaFindings, CutAndDamagedWavPackFilesSurviveSeeksAndAlwaysReachTheirStart) {
    // libwavpack's context is lost after a seek fails, and the plug-in decoded on with it:
    // reads of freed blocks and writes below a heap block crashed the player at the
    // seeks after a cut, a changed block flag or sub-block byte, and false stereo.
    WithPlugins library;
    TempFolder folder;
    const std::string path = folder.file("damaged.wv");
    for (const char* name : {"engine_16.wv", "engine_mono16.wv"}) {
        const std::string song = readBytes(fixture(name));
        const std::vector<Unit> blocks = unitsOfKind(song, "WavPack block");
        ASSERT_GE(blocks.size(), 4u) << name;
        std::vector<std::pair<std::string, std::string>> damaged;
        for (size_t b = 1; b < 4; ++b) {
            damaged.push_back({"cut at block " + std::to_string(b), song.substr(0, blocks[b].offset + 1)});
            damaged.push_back({"cut inside block " + std::to_string(b), song.substr(0, blocks[b].offset + blocks[b].size / 2)});
        }
        auto edit = [&](const char* what, size_t at, uint8_t value, size_t cutAt) {
            std::string bytes = song;
            bytes[at] = char(value);
            refreshChecks(bytes);
            damaged.push_back({what, bytes.substr(0, cutAt)});
        };
        const size_t cut = blocks[3].offset + blocks[3].size / 2;
        edit("block flags 0x07, then cut", blocks[2].offset + 24, 0x07, cut);
        edit("false stereo, then cut", blocks[1].offset + 27, uint8_t(song[blocks[1].offset + 27] ^ 0x40), cut);
        edit("sub-block size", blocks[1].offset + 33, 0xFF, song.size());
        edit("sub-block id", blocks[1].offset + 32, 0x05, song.size());
        edit("decorrelation terms", blocks[1].offset + 34, 0xFF, song.size());
        for (const auto& file : damaged) {
            SCOPED_TRACE(std::string(name) + ": " + file.first);
            folder.write("damaged.wv", file.second);
            seekAbout(path);
            ASSERT_TRUE(heapsSound());
        }
    }
}

TEST(HostileMediaFindings, AWrongSeekPointDoesNotKeepAFlacFileFromItsStart) {
    // libFLAC seeks by the seek table, which a damaged file gets wrong: a seek to the
    // start was refused (error 7) and the file could not be played again.
    WithPlugins library;
    TempFolder folder;
    const std::string song = readBytes(fixture("engine_16.flac"));
    const std::vector<Unit> tables = unitsOfKind(song, "FLAC block 3");
    ASSERT_EQ(tables.size(), 1u);
    folder.write("intact.flac", song);
    const std::string start = seekAbout(folder.file("intact.flac"));
    for (uint8_t offsetByte : {0x30, 0x7F, 0xFF}) {
        SCOPED_TRACE(offsetByte);
        std::string bytes = song;
        bytes[tables[0].offset + 4 + 8 + 6] = char(offsetByte);  // the first point's offset
        folder.write("damaged.flac", bytes);
        EXPECT_EQ(seekAbout(folder.file("damaged.flac")), start);
    }
}

TEST(HostileMediaFindings, CutOggFilesStillSeekToTheirStart) {
    // libvorbisfile's and libopusfile's searches by granule failed in cut files, and the
    // seek to the start with them.
    WithPlugins library;
    TempFolder folder;
    for (const char* name : {"engine_mono.ogg", "engine_q5.ogg", "engine_opus.ogg", "engine_mono.opus"}) {
        const std::string song = readBytes(fixture(name));
        const std::vector<Unit> pages = unitsOfKind(song, "Ogg page");
        ASSERT_GE(pages.size(), 2u) << name;
        for (size_t p : {size_t(0), pages.size() / 2, pages.size() - 1}) {
            SCOPED_TRACE(std::string(name) + ": cut inside page " + std::to_string(p));
            folder.write(name, song.substr(0, pages[p].offset + pages[p].size / 2));
            seekAbout(folder.file(name));
        }
    }
}

TEST(HostileMediaFindings, ASeekInTheSoundOfADamagedVideoFileLeavesMemoryWhole) {
    // Theora video with Vorbis sound, the video's last page missing, a sound page cut
    // short and joined to the middle of a later video page, and a byte of the last page
    // changed: libvorbisfile's search ended at the stream's first page and used a page
    // whose bytes later reads had moved, and a seek called memmove with a negative length.
    WithPlugins library;
    TempFolder folder;
    const std::string video = readBytes(fixture("engine_theora.ogg"));
    const std::vector<Unit> all = unitsOf(video);
    std::string kept;
    std::vector<Unit> pages;  // of what is kept
    const std::string videoSerial = video.substr(14, 4);
    for (const Unit& page : all) {
        const bool last = uint8_t(video[page.offset + 5]) & formats::kOggLastPage;
        if (last && video.compare(page.offset + 14, 4, videoSerial) == 0) continue;
        pages.push_back(page);
        pages.back().offset = kept.size();
        kept += video.substr(page.offset, page.size);
    }
    ASSERT_EQ(pages.size(), 18u) << "the video tool's pages are laid out otherwise";
    std::string bytes = kept.substr(0, pages[5].offset + 710) + kept.substr(pages[16].offset + 524);
    bytes[pages[17].offset + 1451 - (pages[16].offset + 524) + pages[5].offset + 710] = char(0xF8);
    refreshChecks(bytes);
    folder.write("damaged.ogg", bytes);
    seekAbout(folder.file("damaged.ogg"));
    EXPECT_TRUE(heapsSound());
}

TEST(HostileMediaFindings, AnXmHeaderSpeedBeyondTheFormatGivesTheLengthOfItsHighestSpeed) {
    // libopenmpt took a header speed of up to 65,535 ticks a row: the song then lasted
    // hours (lengths of gigabytes) and a seek rendered for over a minute.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    const std::string song = readBytes(fixture("engine_song.xm"));
    auto lengthAtSpeed = [&](uint16_t speed) {
        std::string bytes = song;
        bytes[76] = char(speed & 0xFF);
        bytes[77] = char(speed >> 8);
        HMUSIC music = BASS_MusicLoad(TRUE, bytes.data(), 0, DWORD(bytes.size()), BASS_MUSIC_DECODE | BASS_MUSIC_PRESCAN, 0);
        EXPECT_NE(music, 0u) << speed;
        const QWORD length = BASS_ChannelGetLength(music);
        EXPECT_TRUE(BASS_ChannelSetPosition(music, length / 2 / 4 * 4)) << speed;
        EXPECT_EQ(decodeSome(music, 4000).size(), 4000u) << speed;
        BASS_MusicFree(music);
        return length;
    };
    const QWORD highest = lengthAtSpeed(31);
    EXPECT_GT(highest, lengthAtSpeed(6));
    for (uint16_t speed : {32, 6847, 32774, 65534}) EXPECT_EQ(lengthAtSpeed(speed), highest) << speed;
    BASS_Free();
}

TEST(HostileMediaFindings, AnAppleLosslessFrameCountBeyondItsPacketsPlaysAsTheIntactFile) {
    // The decoder set aside buffers for the frames the configuration claims a packet
    // holds: about 450 MB for an 88 KB file, which was then refused.
    WithPlugins library;
    TempFolder folder;
    const std::string song = readBytes(fixture("engine_alac16.m4a"));
    const std::vector<Unit> cookies = unitsOfKind(song, "MP4 alac");
    ASSERT_EQ(cookies.size(), 2u);  // the sample entry, and its configuration inside
    folder.write("intact.m4a", song);
    HSTREAM intact = BASS_StreamCreateFile(FALSE, folder.file("intact.m4a").c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(intact, 0u);
    const std::string samples = decodeSome(intact, 1 << 20);
    BASS_StreamFree(intact);
    for (uint32_t frames : {0xFFFFFFu, 0x1000000u}) {
        SCOPED_TRACE(frames);
        std::string bytes = song;
        for (int i = 0; i < 4; ++i) bytes[cookies[1].offset + 12 + i] = char(frames >> (24 - 8 * i));
        folder.write("damaged.m4a", bytes);
        HSTREAM stream = BASS_StreamCreateFile(FALSE, folder.file("damaged.m4a").c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_NE(stream, 0u);
        EXPECT_EQ(decodeSome(stream, 1 << 20), samples);
        BASS_StreamFree(stream);
    }
}

}  // namespace
