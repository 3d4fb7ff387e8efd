// Reads a cache file of any bytes; what it accepts it writes back and reads again the
// same. The input's stamp and checksum are made right, so that the fuzzer reaches the
// entries rather than stopping at the checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/probe_cache.h"

using namespace formats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    uint64_t stamp = 0;
    for (size_t i = 0; i < 8 && 12 + i < size; ++i) stamp |= uint64_t(uint8_t(bytes[12 + i])) << (8 * i);
    if (size >= 8) {
        const uint64_t sum = fnv1a64(bytes.data(), size - 8);
        for (size_t i = 0; i < 8; ++i) bytes[size - 8 + i] = char((sum >> (8 * i)) & 0xFF);
    }
    ProbeCache cache(stamp);
    if (!cache.read(ByteView(bytes.data(), bytes.size()))) return 0;
    // Day 0: every entry read is kept.
    const std::string written = cache.write(0);
    ProbeCache again(stamp);
    if (!again.read(ByteView(written.data(), written.size())) || again.size() != cache.size() ||
        again.write(0) != written) {
        std::abort();
    }
    return 0;
}
