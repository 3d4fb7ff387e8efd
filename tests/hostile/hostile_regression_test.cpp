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

}  // namespace
