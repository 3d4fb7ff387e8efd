// What sinku.dll says about a file: its format code, the rates text and the play length,
// told from the file's contents (not its name) by the readers in formats/.
#pragma once

#include <cstdint>

#include "formats/byte_source.h"

namespace sinku {

struct FileDescription {
    int32_t fileFormat = 0;
    char formatText[64] = {};
    double seconds = 0;
};

// False, leaving out as it was, for a file of no format the library knows.
bool describeFile(formats::ByteSource& file, FileDescription& out);

// A tracker module's play length through the module player library; 0 when it cannot
// load the module.
double moduleSeconds(formats::ByteSource& file);

}  // namespace sinku
