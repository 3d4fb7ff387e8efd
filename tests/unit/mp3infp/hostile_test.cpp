// Missing, cut and damaged files: every call returns, and every text handed out is a
// terminated string.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "mp3infp_library.h"

namespace {

// A file that cannot be opened gives an empty string, so the caller checks for that before it cuts
// anything.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same path is written again and again, so the old content is dropped first; otherwise a short
// variant would keep the tail of a longer one.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Loads the file and asks every name of every type; whatever happens, it must return.
void loadAndAskEverything(const Mp3infpLibrary& library, const std::string& path) {
    DWORD result = library.load(nullptr, path.c_str());
    if (result != 0) {
        // A failed load has one result code and must also leave the type at 0, so that nothing of
        // the file loaded before shows through.
        EXPECT_EQ(result, kMp3infpLoadFailed);
        EXPECT_EQ(library.getType(), 0u);
    }
    // Names that do not belong to the loaded file's type are asked for as well. Found or not, the
    // text must not be null, and a value reported as found must not be empty.
    for (DWORD type : {kMp3infpMpeg, kMp3infpWave, kMp3infpAiff}) {
        for (const std::string& name : valueNames(type)) {
            char* text = nullptr;
            BOOL found = library.getValue(name.c_str(), &text);
            // A fatal failure leaves only this helper; the caller goes on with its next variant.
            ASSERT_NE(text, nullptr);
            if (found) {
                EXPECT_GT(std::strlen(text), 0u) << name;
            }
        }
    }
    library.getTagType();
}

TEST(Mp3infpHostile, MissingAndOddPaths) {
    Mp3infpLibrary library;
    ASSERT_TRUE(library.complete());
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    // A file on a missing path, a folder, and an empty path.
    for (std::string path : {std::string("Z:\\no\\such\\file.mp3"), std::string(temp), std::string()}) {
        EXPECT_EQ(library.load(nullptr, path.c_str()), kMp3infpLoadFailed) << path;
        EXPECT_EQ(library.getType(), 0u);
    }
    EXPECT_EQ(library.load(nullptr, nullptr), kMp3infpLoadFailed);
    EXPECT_FALSE(library.getValue("INAM_v2", nullptr));
    char* text = nullptr;
    EXPECT_FALSE(library.getValue(nullptr, &text));

    // Not a tagged audio file at all.
    std::string junk = std::string(temp) + "mp3infp_junk.bin";
    // A run of 0x55 holds neither the 0xFF that starts an MPEG frame nor the letters of an ID3 or
    // RIFF header.
    writeFile(junk, std::string(5000, '\x55'));
    EXPECT_EQ(library.load(nullptr, junk.c_str()), kMp3infpLoadFailed);
    DeleteFileA(junk.c_str());
}

TEST(Mp3infpHostile, CutAndDamagedVariantsOfEveryFixture) {
    Mp3infpLibrary library;
    ASSERT_TRUE(library.complete());
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    std::string variant = std::string(temp) + "mp3infp_variant.bin";
    std::vector<ExpectedFile> fixtures = readExpectedTable();
    ASSERT_FALSE(fixtures.empty());
    for (const ExpectedFile& fixture : fixtures) {
        SCOPED_TRACE(fixture.file);
        // The loop variable hides the function of the same name, hence the leading colons.
        std::string bytes = readFile(::fixture(fixture.file));
        ASSERT_FALSE(bytes.empty());
        // An ID3v1 tag is the last 128 bytes of a file, so cutting 130 takes off all of it and two
        // bytes more. For a file under 130 bytes the subtraction wraps round to a huge size, which
        // the min below turns back into the whole file.
        for (size_t cut : {size_t(3), size_t(10), size_t(64), bytes.size() / 3, bytes.size() / 2,
                           bytes.size() - 130, bytes.size() - 1}) {
            writeFile(variant, bytes.substr(0, std::min(cut, bytes.size())));
            loadAndAskEverything(library, variant);
        }
        // Size fields and texts overwritten with 0xFF or 0x00, in the head and the tail.
        for (char fill : {'\xFF', '\x00', '\x7F'}) {
            // The last two places fall inside an ID3v1 tag if there is one, at its bytes 8 and
            // 100. In a file too short for them the place wraps round to a huge number and the
            // loop below changes nothing.
            for (size_t at : {size_t(4), size_t(12), size_t(20), size_t(40), bytes.size() - 120,
                              bytes.size() - 28}) {
                // Each variant starts from the undamaged bytes, so only one run of four bytes is
                // overwritten at a time.
                std::string damaged = bytes;
                for (size_t i = at; i < std::min(at + 4, damaged.size()); ++i) damaged[i] = fill;
                writeFile(variant, damaged);
                loadAndAskEverything(library, variant);
            }
        }
    }
    DeleteFileA(variant.c_str());
}

}  // namespace
