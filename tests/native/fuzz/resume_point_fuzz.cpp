// The resume point: what reads as one is written back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/resume_point.h"

using namespace formats;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResumePoint point;
    if (parseResumePoint(ByteView(data, size), point)) {
        const std::string again = formatResumePoint(point);
        ResumePoint read;
        if (!parseResumePoint(ByteView(again.data(), again.size()), read) || read.path != point.path) __builtin_trap();
    }
    return 0;
}
