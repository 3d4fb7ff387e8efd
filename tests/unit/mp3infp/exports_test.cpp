/*
 * Loads the tag library and checks that its entry points are found, its version is at least
 * 0x0237, and unknown option names are refused.
 */
#include <gtest/gtest.h>

#include "mp3infp_library.h"

namespace {

TEST(Mp3infpExports, FoundByPlainNameWithTheVersionAndOptionsThePlayerUses) {
    Mp3infpLibrary library;
    ASSERT_NE(library.module(), nullptr) << "mp3infp.dll not loaded from QP_DIST";
    ASSERT_TRUE(library.complete());
    EXPECT_GE(library.getVer(), 0x0237u);
    EXPECT_TRUE(library.setConf("wave_CodecFind", "0"));
    EXPECT_TRUE(library.setConf("avi_CodecFind", "0"));
    EXPECT_FALSE(library.setConf("no_such_option", "1"));
}

}  // namespace
