/*
 * Checks that readModuleHeader recognises tracker formats and extracts their titles from the head
 * of a file. Each head starts as a zeroed buffer of kModuleProbeSize bytes, and nested calls of
 * at() patch signatures and titles into it. The first test expects the format and the trimmed
 * title; the second feeds heads that must be refused with the format left at none.
 */
#include <gtest/gtest.h>

#include "formats/tracker_module.h"
#include "iff_builder.h"

using namespace formats;
using namespace testbytes;

namespace {
// Takes the file by value, so the caller's blank stays untouched and can serve many cases. The
// buffer grows only when the patch would run past its end.
std::vector<uint8_t> at(std::vector<uint8_t> file, size_t offset, const std::string& bytes) {
    if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), file.begin() + long(offset));
    return file;
}
}  // namespace

TEST(TrackerModule, FormatsAndTitles) {
    std::vector<uint8_t> blank(kModuleProbeSize, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> head;
        ModuleFormat format;
        std::string title;
    } cases[] = {
        {"mod", at(at(blank, 0, "My Song  "), 1080, "M.K."), ModuleFormat::mod, "My Song"},
        {"mod 8ch", at(blank, 1080, "8CHN"), ModuleFormat::mod, ""},
        {"mod 16ch", at(blank, 1080, "16CH"), ModuleFormat::mod, ""},
        {"mod flt", at(blank, 1080, "FLT4"), ModuleFormat::mod, ""},
        {"s3m", at(at(at(blank, 0, "Scream Title"), 29, "\x10"), 44, "SCRM"), ModuleFormat::s3m, "Scream Title"},
        {"xm", at(at(blank, 0, "Extended Module: "), 17, "Ext Title           "), ModuleFormat::xm, "Ext Title"},
        {"it", at(at(blank, 0, "IMPM"), 4, "Impulse"), ModuleFormat::it, "Impulse"},
        {"mtm", at(blank, 0, "MTM\x10Multi Title"), ModuleFormat::mtm, "Multi Title"},
        {"mo3", at(blank, 0, "MO3\x05"), ModuleFormat::mo3, ""},
        // A 20-byte MOD title that fills its field has no NUL.
        {"mod full", at(at(blank, 0, "ABCDEFGHIJKLMNOPQRSTUVWX"), 1080, "M!K!"), ModuleFormat::mod, "ABCDEFGHIJKLMNOPQRST"},
    };
    for (const Case& c : cases) {
        ModuleHeader header;
        EXPECT_TRUE(readModuleHeader(ByteView(c.head.data(), c.head.size()), header)) << c.name;
        EXPECT_EQ(header.format, c.format) << c.name;
        EXPECT_EQ(header.title, c.title) << c.name;
    }
}

TEST(TrackerModule, NotModules) {
    std::vector<uint8_t> blank(kModuleProbeSize, 0);
    std::vector<uint8_t> shortMod = at(blank, 1080, "M.K.");
    // The signature is the one accepted in the test above; with one byte less the head must be
    // refused.
    shortMod.pop_back();
    // Several heads miss by one detail: a channel count of 0 before CHN, SCRM without the 0x10 at
    // byte 29, or another byte after MTM or MO3.
    for (const auto& head : {blank, at(blank, 1080, "0CHN"), at(blank, 1080, "ABCD"), at(blank, 44, "SCRM"),
                             at(blank, 0, "MTM\x01"), at(blank, 0, "MO3\x09"), at(blank, 0, "Extended Modul"), shortMod}) {
        ModuleHeader header;
        EXPECT_FALSE(readModuleHeader(ByteView(head.data(), head.size()), header));
        EXPECT_EQ(header.format, ModuleFormat::none);
    }
}
