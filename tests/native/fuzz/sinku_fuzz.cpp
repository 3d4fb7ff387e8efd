// seeds: sinku_*.* engine_*.wav engine_*.mp? engine_*.ogg engine_*.flac engine_*.aif? engine_song.* player_*.* lengths_*.* containers_*.*
// The file-information library's description of any bytes, as its entry points give it:
// a format it knows, a rates text that ends inside its field, and a length it can show.
#include <cmath>
#include <cstring>

#include "components/sinku/file_description.h"
#include "components/sinku/file_info_block.h"

// Module lengths come from the module player library, which this build does not have.
double sinku::moduleSeconds(formats::ByteSource&) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::MemorySource source(formats::ByteView(data, size));
    sinku::FileDescription description;
    if (!sinku::describeFile(source, description)) return 0;
    if (description.fileFormat == kFileFormatUnknown || description.fileFormat == kFileFormatCdTrack)
        __builtin_trap();
    if (!std::memchr(description.formatText, 0, sizeof description.formatText)) __builtin_trap();
    if (!std::isfinite(description.seconds) || description.seconds < 0) __builtin_trap();
    return 0;
}
