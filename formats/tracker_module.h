// Tracker modules (MOD, S3M, XM, IT, MTM, MO3): which format a file is, told from its
// header, and the song title where the header holds it. MO3 files are compressed, so
// their title is not in the header.
#pragma once

#include <string>

#include "formats/byte_view.h"

namespace formats {

enum class ModuleFormat { none, mod, s3m, xm, it, mtm, mo3 };

struct ModuleHeader {
    ModuleFormat format = ModuleFormat::none;
    std::string title;  // the stored bytes up to the first NUL, trailing spaces removed
};

// Bytes the header test needs: a MOD's signature lies at offset 1080.
constexpr size_t kModuleProbeSize = 1084;

// Tells the format from the first bytes of a file (kModuleProbeSize are enough).
bool readModuleHeader(ByteView head, ModuleHeader& out);

}  // namespace formats
