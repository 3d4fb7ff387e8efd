// seeds: sinku_*.mod sinku_*.s3m sinku_*.xm sinku_*.it sinku_*.mtm sinku_*.mo3
// Tracker module headers over arbitrary bytes: titles never come from outside their field.
#include "formats/tracker_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::ModuleHeader header;
    if (formats::readModuleHeader(formats::ByteView(data, size), header)) {
        if (header.format == formats::ModuleFormat::none || header.title.size() > 28) __builtin_trap();
        if (header.title.find('\0') != std::string::npos) __builtin_trap();
    }
    return 0;
}
