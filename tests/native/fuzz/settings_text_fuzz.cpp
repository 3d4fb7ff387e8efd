// seeds: *.ini
#include <cstddef>
#include <cstdint>

#include "formats/settings_text.h"

using namespace formats;

// Parses the input into one set of typed fields, then formats whatever values resulted, so the
// writer also meets odd text and extreme numbers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char path[260] = {};
    char face[32] = {};
    int8_t small = 0;
    uint8_t flag = 0;
    uint16_t key = 0;
    int32_t number = 0;
    uint32_t colour = 0;
    // Text fields carry their buffer's size as the limit; the numeric kinds pass 0 because the
    // kind itself fixes the width.
    const SettingField fields[] = {
        {"WP", SettingKind::Text, path, sizeof path},  {"JF", SettingKind::Text, face, sizeof face},
        {"MP", SettingKind::Int8, &small, 0},          {"JC", SettingKind::UInt8, &flag, 0},
        {"H1", SettingKind::UInt16, &key, 0},          {"PX", SettingKind::Int32, &number, 0},
        {"JA", SettingKind::Color, &colour, 0},
    };
    const size_t count = sizeof fields / sizeof fields[0];
    applySettingsText(ByteView(data, size < settingsReadLimit ? size : settingsReadLimit), fields, count);
    char out[settingsWriteLimit];
    formatSettingsText(fields, count, out, sizeof out);
    return 0;
}
