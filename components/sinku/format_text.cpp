/*
 * Builds the rates text with snprintf, so a small buffer gets a cut but terminated result.
 */
#include "components/sinku/format_text.h"

#include <cstdio>

namespace sinku {

void formatKilohertz(uint32_t sampleRate, char* out, size_t capacity) {
    unsigned whole = sampleRate / 1000, fraction = sampleRate % 1000;
    if (fraction == 0) {
        std::snprintf(out, capacity, "%u", whole);
        return;
    }
    int digits = 3;
    // Ends because fraction is not 0 here. The width keeps leading zeros: 22050 leaves 50, then 5
    // with two digits, giving "22.05".
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    std::snprintf(out, capacity, "%u.%0*u", whole, digits, fraction);
}

void formatRatesText(uint32_t sampleRate, uint64_t bitsPerSecond, bool vbr, char* out,
                     size_t capacity) {
    char kilohertz[16];
    formatKilohertz(sampleRate, kilohertz, sizeof kilohertz);
    if (vbr) {
        std::snprintf(out, capacity, "%s%ckHz VBR", kilohertz, kUnitSeparator);
    } else {
        // Adding 500 rounds to nearest: 127500 gives 128, 127499 gives 127.
        unsigned long long kilobits = (bitsPerSecond + 500) / 1000;
        std::snprintf(out, capacity, "%s%ckHz %llu%ckb/s", kilohertz, kUnitSeparator, kilobits,
                      kUnitSeparator);
    }
}

}  // namespace sinku
