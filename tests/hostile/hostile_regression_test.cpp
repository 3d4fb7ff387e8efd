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

// A prescanned stream delivers no more than its length, whole and after a seek.
void expectKeepsToItsLength(const TempFolder& folder, const std::string& bytes) {
    folder.write("damaged.mp3", bytes);
    HSTREAM stream =
        BASS_StreamCreateFile(FALSE, folder.file("damaged.mp3").c_str(), 0, 0, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    ASSERT_NE(stream, 0u);
    const QWORD length = BASS_ChannelGetLength(stream);
    EXPECT_LE(decodeRest(stream), length);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, length / 2 / 4 * 4));
    const QWORD landed = BASS_ChannelGetPosition(stream);
    EXPECT_LE(decodeRest(stream), length - landed);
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

}  // namespace
