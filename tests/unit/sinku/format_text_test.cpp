/*
 * Checks formatted sample-rate and bit-rate text against a table of exact strings, then repeats
 * one call with a buffer too short for the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "components/sinku/format_text.h"

TEST(SinkuFormatText, RatesAndUnits) {
    struct Case {
        uint32_t rate;
        uint64_t bits;
        bool vbr;
        // Bits per second round to the nearest thousand: 499 gives 0, 500 gives 1.
        const char* text;
    } cases[] = {
        {44100, 128000, false, "44.1_kHz 128_kb/s"},  {48000, 0, true, "48_kHz VBR"},
        {22050, 64000, false, "22.05_kHz 64_kb/s"},   {11025, 705600, false, "11.025_kHz 706_kb/s"},
        {44100, 1411200, false, "44.1_kHz 1411_kb/s"}, {8000, 499, false, "8_kHz 0_kb/s"},
        {96000, 500, false, "96_kHz 1_kb/s"},          {7, 8, false, "0.007_kHz 0_kb/s"},
        {4294967295u, 0, true, "4294967.295_kHz VBR"},
    };
    for (const Case& c : cases) {
        char text[64];
        sinku::formatRatesText(c.rate, c.bits, c.vbr, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    // Six bytes hold five characters and the NUL.
    char small[6];
    sinku::formatRatesText(44100, 128000, false, small, sizeof small);
    EXPECT_STREQ(small, "44.1_");
}
