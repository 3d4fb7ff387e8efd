#include "player/rates_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(RatesText, FromTheFormatDescription) {
    struct Case {
        const char* description;
        const char* rates;  // null: the placeholder stays
    } cases[] = {
        {"44.1_kHz 128_kb/s", "44.1kHz / 128kbps"},
        {"48_kHz VBR", "48kHz / VBR"},
        {"22.05_kHz 64_kb/s", "22.05kHz / 64kbps"},
        {"MPEG 1 Layer 3 44.1_kHz 1411_kb/s stereo", "44.1kHz / 1411kbps"},
        // VBR anywhere wins over a bit rate.
        {"44.1_kHz 128_kb/s VBR", "44.1kHz / VBR"},
        // A space directly before the unit: the text runs from the unit to the end.
        {"44.1 kHz 128_kb/s", "kHz 128_kb/skHz / 128kbps"},
        {"44.1_kHz", nullptr},
        {"128_kb/s", nullptr},
        {"_kHz 128_kb/s", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        char out[64] = "placeholder";
        EXPECT_EQ(formatRatesText(c.description, std::strlen(c.description) + 1, out), c.rates != nullptr)
            << c.description;
        EXPECT_STREQ(out, c.rates ? c.rates : "placeholder") << c.description;
    }
}

TEST(RatesText, StaysInsideAnUnterminatedDescription) {
    char description[12];
    std::memcpy(description, "48_kHz 96_kb", sizeof description);
    char out[64] = "placeholder";
    EXPECT_FALSE(formatRatesText(description, sizeof description, out));
}

}  // namespace
