#include <libopenmpt/libopenmpt.h>

#include <vector>

#include "components/sinku/file_description.h"

namespace sinku {

namespace {
// Modules with large samples run to tens of megabytes; past this one is not measured.
constexpr uint64_t kMaxModule = 64u << 20;
}  // namespace

double moduleSeconds(formats::ByteSource& file) {
    if (file.size() > kMaxModule) return 0;
    std::vector<uint8_t> bytes;
    formats::ByteView data = file.readInto(0, size_t(file.size()), bytes);
    if (data.empty()) return 0;
    // The samples play no part in the length. Left unread, they are never decoded: a
    // damaged compressed sample can crash the decoder, and listing a folder must not.
    const openmpt_module_initial_ctl ctls[] = {{"load.skip_samples", "1"}, {nullptr, nullptr}};
    openmpt_module* module = openmpt_module_create_from_memory2(
        data.data(), data.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, ctls);
    if (!module) return 0;
    double seconds = openmpt_module_get_duration_seconds(module);
    openmpt_module_destroy(module);
    return seconds > 0 ? seconds : 0;
}

}  // namespace sinku
