/*
 * Checks the exports of sinku.dll through addresses looked up by name, so an export under a
 * decorated name fails here. Each test loads the library for itself and asserts that the entry
 * points it needs were found before it calls them. The checks then compare return values and the
 * contents of a record that the caller owns and the library fills in.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sinku_library.h"

TEST(SinkuExports, FoundByPlainName) {
    SinkuLibrary library;
    ASSERT_NE(library.module(), nullptr) << "sinku.dll not loaded from QP_DIST";
    for (const char* name : {"GetDllVersion", "SetPath", "GetFileFormat", "GetFileInfo", "GetFileInfoAuto",
                             "ConvertOne", "ConvertFull"})
        EXPECT_NE(library.find(name), nullptr) << name;
    auto version = library.entry<SinkuGetDllVersion>("GetDllVersion");
    auto setPath = library.entry<SinkuSetPath>("SetPath");
    ASSERT_TRUE(version && setPath);
    EXPECT_GT(version(), 0);
    EXPECT_EQ(setPath("C:\\Program Files\\player"), 1);
}

TEST(SinkuExports, OtherEntryPointsAnswerByName) {
    SinkuLibrary library;
    auto fileFormat = library.entry<SinkuGetFileFormat>("GetFileFormat");
    auto fileInfo = library.entry<SinkuGetFileInfo>("GetFileInfo");
    auto convertOne = library.entry<SinkuConvertOne>("ConvertOne");
    auto convertFull = library.entry<SinkuConvertFull>("ConvertFull");
    ASSERT_TRUE(fileFormat && fileInfo && convertOne && convertFull);
    EXPECT_EQ(fileFormat(fixture("sinku_q3.ogg").c_str()), kFileFormatOggVorbis);
    EXPECT_EQ(fileFormat(fixture("sinku_missing.ogg").c_str()), 0);
    EXPECT_EQ(fileFormat(nullptr), 0);

    FileInfoBlock block;
    std::memset(&block, 0, sizeof block);
    std::strcpy(block.path, fixture("sinku_pcm16.wav").c_str());
    EXPECT_EQ(fileInfo(&block), 1);
    EXPECT_EQ(block.fileFormat, kFileFormatWave);
    // Taken after GetFileInfo has filled the record, so the comparison shows that the two
    // conversion calls return 0 and leave even a valid record unchanged.
    FileInfoBlock before = block;
    EXPECT_EQ(convertOne(&block), 0);
    EXPECT_EQ(convertFull(&block), 0);
    EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
    EXPECT_EQ(fileInfo(nullptr), 0);
}

// The record as raw bytes: the library must write exactly at the documented offsets and
// nowhere else, whatever our own header says.
TEST(SinkuExports, WritesOnlyTheDocumentedFieldsAtTheirOffsets) {
    SinkuLibrary library;
    auto getFileInfoAuto = library.entry<SinkuGetFileInfoAuto>("GetFileInfoAuto");
    ASSERT_NE(getFileInfoAuto, nullptr);
    constexpr size_t kSize = 13888, kGuard = 64;
    static unsigned char bytes[kSize + kGuard];
    std::memset(bytes, 0, kSize);
    // The guard is not zero, so a stray zero written past the end is noticed too.
    std::memset(bytes + kSize, 0xA5, kGuard);
    std::string path = fixture("sinku_cbr128.mp3");
    std::memcpy(bytes, path.c_str(), path.size() + 1);
    getFileInfoAuto(reinterpret_cast<FileInfoBlock*>(bytes));

    int32_t format;
    double length;
    std::memcpy(&format, bytes + 512, 4);
    std::memcpy(&length, bytes + 13872, 8);
    EXPECT_EQ(format, 106);
    EXPECT_NEAR(length, 5.0, 0.05);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 6184), "44.1_kHz 128_kb/s");
    // Starts behind the path and its terminator. The text is 17 characters long and fills bytes
    // 6184 to 6200; byte 6201, its terminator, is checked as zero like the rest.
    for (size_t i = path.size() + 1; i < kSize; ++i) {
        bool field = (i >= 512 && i < 516) || (i >= 13872 && i < 13880) ||
                     (i >= 6184 && i < 6184 + std::strlen("44.1_kHz 128_kb/s"));
        if (!field) {
            ASSERT_EQ(bytes[i], 0) << "byte " << i;
        }
    }
    for (size_t i = kSize; i < kSize + kGuard; ++i) ASSERT_EQ(bytes[i], 0xA5) << "past the end, byte " << i;
}
