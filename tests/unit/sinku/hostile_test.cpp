/*
 * Runs sinku.dll over damaged, unreadable and misleading input and checks the FileInfoBlock it
 * fills. Inputs are mostly written to a Scratch folder, then passed by path to
 * SinkuLibrary::describe, which zero-fills the block first. The byte-level checks depend on that
 * zero fill, since a stray write shows up as a nonzero byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "sinku_library.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Scratch {
public:
    Scratch() {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        // The process id keeps test processes running at the same time out of each other's folder.
        folder_ = std::string(base) + "sinku-hostile-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder_.c_str(), nullptr);
    }
    ~Scratch() {
        // RemoveDirectoryA fails on a folder that still has files in it, so these go first.
        for (const std::string& file : files_) DeleteFileA(file.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = folder_ + "\\" + name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        files_.push_back(path);
        return path;
    }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    std::vector<std::string> files_;
};

// Cut copies and copies with bytes changed: in the headers, in size fields, anywhere.
std::vector<std::string> damagedCopies(const std::string& original) {
    std::vector<std::string> copies;
    for (size_t length : {size_t(0), size_t(1), size_t(4), size_t(11), size_t(12), size_t(45), size_t(200),
                          original.size() / 3, original.size() / 2, original.size() - 1})
        if (length < original.size()) copies.push_back(original.substr(0, length));
    // Seeding from the size makes the damage repeatable: the same fixture yields the same copies
    // on each run.
    uint32_t seed = uint32_t(original.size());
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int variant = 0; variant < 8; ++variant) {
        std::string copy = original;
        for (int i = 0; i < 24; ++i) {
            // Variants 0 to 3 hit only the first 256 bytes, or fewer in a shorter file; 4 to 7 hit
            // any position.
            size_t at = variant < 4 ? next() % std::min<size_t>(copy.size(), 256) : next() % copy.size();
            // The top byte is used because the low bits of this kind of generator repeat after a
            // short cycle.
            copy[at] = char(next() >> 24);
        }
        copies.push_back(copy);
    }
    // Every size field a container could have near the start, set to all ones.
    for (size_t at : {size_t(4), size_t(16), size_t(40), size_t(18)}) {
        std::string copy = original;
        // Offset 40 needs at least 44 bytes; a shorter original is added unchanged.
        if (copy.size() >= at + 4) copy.replace(at, 4, "\xFF\xFF\xFF\xFF");
        copies.push_back(copy);
    }
    return copies;
}

// Expects a block that was zero-filled before the call. Bytes after the path's NUL must still be
// zero, except in the listed ranges. The text range ends with its own NUL: five characters end at
// 6184 + 5 + 1 = 6190, so a leftover at 6190 fails. The final check keeps the text within 11304.
bool untouchedOutsideFields(const FileInfoBlock& block) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&block);
    size_t pathEnd = std::strlen(block.path) + 1;
    size_t textEnd = 6184 + std::strlen(block.formatText) + 1;
    for (size_t i = pathEnd; i < sizeof block; ++i) {
        bool field = (i >= 512 && i < 516) || (i >= 6184 && i < textEnd) || (i >= 13872 && i < 13880);
        if (!field && bytes[i] != 0) return false;
    }
    return textEnd <= 11304;
}

// Zero counts as known, since damage may leave a file unidentified.
bool knownFormat(int32_t code) {
    for (int32_t known : {0, 101, 102, 106, 120, 121, 122, 123, 124, 125, 126, 130, 131, 132, 133, 134, 135})
        if (code == known) return true;
    return false;
}

}  // namespace

TEST(SinkuHostile, DamagedCopiesOfEveryFixtureReturnCleanly) {
    SinkuLibrary library;
    // With an empty table the loop below would check nothing and still pass.
    ASSERT_FALSE(references().empty());
    Scratch scratch;
    for (const auto& [name, reference] : references()) {
        std::string original = readFile(fixture(name));
        ASSERT_FALSE(original.empty()) << name;
        int index = 0;
        for (const std::string& copy : damagedCopies(original)) {
            // The index separates copies of one fixture, and the name at the end keeps its
            // extension.
            std::string path = scratch.write(std::to_string(index++) + "_" + name, copy);
            FileInfoBlock block = library.describe(path);
            SCOPED_TRACE(path);
            EXPECT_TRUE(knownFormat(block.fileFormat));
            // A NaN or infinite length fails here.
            EXPECT_TRUE(std::isfinite(block.length) && block.length >= 0);
            EXPECT_TRUE(untouchedOutsideFields(block));
            if (block.fileFormat == 0) {
                EXPECT_EQ(block.length, 0.0);
            }
        }
    }
}

TEST(SinkuHostile, WhatCannotBeReadLeavesTheBlockAlone) {
    SinkuLibrary library;
    Scratch scratch;
    std::string junk(5000, '\0');
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = char(i * 7 + 3);
    const std::string paths[] = {
        fixture("sinku_no_such_file.mp3"),
        scratch.folder(),                          // a folder
        "",
        scratch.write("empty.wav", ""),
        scratch.write("junk.mp3", junk),
        scratch.write("text.mid", "MThe not quite a MIDI file"),
        "\\\\.\\NUL",
    };
    for (const std::string& path : paths) {
        FileInfoBlock block = library.describe(path);
        FileInfoBlock zero;
        // Zeroing first lets memcmp cover the whole block, so the path is the only content
        // allowed.
        std::memset(&zero, 0, sizeof zero);
        std::snprintf(zero.path, sizeof zero.path, "%s", path.c_str());
        EXPECT_EQ(std::memcmp(&block, &zero, sizeof block), 0) << path;
    }

    // A path that fills its field without a NUL is not read past the field.
    auto getFileInfoAuto = library.entry<SinkuGetFileInfoAuto>("GetFileInfoAuto");
    ASSERT_NE(getFileInfoAuto, nullptr);
    // describe always terminates the path, so this case fills the block by hand and calls the
    // entry point directly.
    FileInfoBlock block;
    std::memset(&block, 0, sizeof block);
    std::memset(block.path, 'a', sizeof block.path);
    EXPECT_EQ(getFileInfoAuto(&block), 0);
    EXPECT_EQ(block.fileFormat, 0);
    EXPECT_EQ(getFileInfoAuto(nullptr), 0);
}

TEST(SinkuHostile, AnMo3HeaderOverGarbageIsNamedButNotMeasured) {
    SinkuLibrary library;
    Scratch scratch;
    // Only the first four bytes resemble the format; the other 3000 are one repeated value.
    std::string bytes = std::string("MO3\x05", 4) + std::string(3000, '\x5A');
    FileInfoBlock block = library.describe(scratch.write("bogus.mo3", bytes));
    EXPECT_EQ(block.fileFormat, kFileFormatMo3);
    EXPECT_EQ(block.length, 0.0);
}
