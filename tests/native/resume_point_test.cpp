/*
 * Checks the text form of a resume point in both directions. One test compares formatResumePoint's
 * output with the exact text expected, then parses it back field by field. The other feeds
 * parseResumePoint a table of damaged texts, and each must be refused with the output's list back
 * at 0.
 */
#include "formats/resume_point.h"

#include <gtest/gtest.h>

#include <string>

using namespace formats;

namespace {

bool parse(const std::string& text, ResumePoint& out) { return parseResumePoint(ByteView(text.data(), text.size()), out); }

}  // namespace

TEST(ResumePoint, ReadsBackWhatItWrites) {
    ResumePoint point;
    point.list = 2;
    point.row = 17;
    point.trackStart = 123456;
    point.positionMs = 61500;
    point.startNoted = true;
    point.path = "C:\\\x95\x5C\x8E\xA6\\a;b.mp3";  // 表示, and a semicolon
    const std::string text = formatResumePoint(point);
    EXPECT_EQ(text, "#QPRESUME\r\n2,17,123456,61500,1\r\n" + point.path + "\r\n");
    ResumePoint read;
    ASSERT_TRUE(parse(text, read));
    EXPECT_EQ(read.list, 2);
    EXPECT_EQ(read.row, 17);
    EXPECT_EQ(read.trackStart, 123456u);
    EXPECT_EQ(read.positionMs, 61500);
    EXPECT_TRUE(read.startNoted);
    EXPECT_EQ(read.path, point.path);

    // `read` still holds the first point here, so list 0 and startNoted false show that a
    // successful parse overwrites old values. trackStart must come back as the full 64-bit
    // maximum.
    ResumePoint whole;
    ASSERT_TRUE(parse(formatResumePoint(whole), read));
    EXPECT_EQ(read.list, 0);
    EXPECT_EQ(read.trackStart, UINT64_MAX);
    EXPECT_FALSE(read.startNoted);
}

TEST(ResumePoint, AnythingElseIsNoPoint) {
    const std::string head = "#QPRESUME\r\n";
    // The last entry passes its length of 8 because the string would otherwise end at the embedded
    // NUL.
    const std::string cases[] = {
        "",
        "#QPRESUME\r\n",
        head + "2,1,0,100,0\r\nC:\\a.mp3",  // cut before its line end
        head + "2,1,0,100,0\r\nC:\\a.mp3\r\nmore",
        head + "2,1,0,100\r\nC:\\a.mp3\r\n",
        head + "3,1,0,100,0\r\nC:\\a.mp3\r\n",
        head + "2,1,0,-5,0\r\nC:\\a.mp3\r\n",
        head + "2,1,0,100,2\r\nC:\\a.mp3\r\n",
        head + "2,99999999999,0,100,0\r\nC:\\a.mp3\r\n",
        head + "2,1,0,100,0\r\n" + std::string(260, 'a') + "\r\n",
        head + "2,1,0,100,0\r\n" + std::string("C:\\a\0b\r\n", 8),
    };
    for (const std::string& text : cases) {
        ResumePoint read;
        // Starting from 2 lets the last check tell a reset output from an untouched one.
        read.list = 2;
        EXPECT_FALSE(parse(text, read)) << text;
        EXPECT_EQ(read.list, 0);
    }
}
