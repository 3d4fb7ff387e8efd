/*
 * Turns a resume point into a short text and reads it back. The reader is one forward pass: a
 * cursor, moved on by the small helpers, goes through header, numbers and path, and the first
 * mismatch ends it. What it reads gathers in a local point that is copied to the caller's only
 * after the last check, so a failure leaves the defaults set at the start.
 */
#include "formats/resume_point.h"

#include <cstdio>
#include <cstring>

namespace formats {

namespace {

constexpr char kHeader[] = "#QPRESUME\r\n";

// Digits up to the next byte that is none; false without any or past the limit.
bool readNumber(const char*& at, const char* end, uint64_t limit, uint64_t& out) {
    out = 0;
    const char* start = at;
    while (at < end && *at >= '0' && *at <= '9') {
        const unsigned digit = unsigned(*at - '0');
        // Tested before multiplying, so out never passes limit or wraps. With limit 2147483647 and
        // out 214748364, a 7 gives (2147483640) / 10 = 214748364 and is taken; an 8 gives
        // 214748363 and is refused.
        if (out > (limit - digit) / 10) return false;
        out = out * 10 + digit;
        ++at;
    }
    return at != start;
}

bool readInt32(const char*& at, const char* end, int32_t& out) {
    const bool negative = at < end && *at == '-';
    if (negative) ++at;
    uint64_t value = 0;
    // The negative limit is one larger so that -2147483648 can be read; negating in 64 bits keeps
    // that value from overflowing.
    if (!readNumber(at, end, negative ? 0x80000000u : 0x7FFFFFFFu, value)) return false;
    out = negative ? int32_t(-int64_t(value)) : int32_t(value);
    return true;
}

bool expect(const char*& at, const char* end, char c) {
    if (at >= end || *at != c) return false;
    ++at;
    return true;
}

}  // namespace

std::string formatResumePoint(const ResumePoint& point) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%d,%d,%llu,%d,%d\r\n", int(point.list), int(point.row),
                  static_cast<unsigned long long>(point.trackStart), int(point.positionMs), point.startNoted ? 1 : 0);
    return kHeader + std::string(numbers) + point.path + "\r\n";
}

bool parseResumePoint(ByteView text, ResumePoint& out) {
    out = ResumePoint();
    const size_t headerLength = sizeof kHeader - 1;
    if (!text.startsWith(0, kHeader)) return false;
    const char* at = reinterpret_cast<const char*>(text.data()) + headerLength;
    const char* end = reinterpret_cast<const char*>(text.data()) + text.size();
    ResumePoint point;
    int32_t note = 0;
    if (!readInt32(at, end, point.list) || !expect(at, end, ',') || !readInt32(at, end, point.row) ||
        !expect(at, end, ',') || !readNumber(at, end, UINT64_MAX, point.trackStart) ||
        !expect(at, end, ',') || !readInt32(at, end, point.positionMs) || !expect(at, end, ',') ||
        !readInt32(at, end, note) || !expect(at, end, '\r') || !expect(at, end, '\n')) {
        return false;
    }
    const void* lineEnd = std::memchr(at, '\r', size_t(end - at));
    if (!lineEnd) return false;
    const size_t length = size_t(static_cast<const char*>(lineEnd) - at);
    if (length > resumePathLimit || std::memchr(at, '\0', length) || std::memchr(at, '\n', length)) return false;
    const char* rest = at + length;
    // The path's CR LF must be the very last bytes; a single byte after it refuses the whole text.
    if (!expect(rest, end, '\r') || !expect(rest, end, '\n') || rest != end) return false;
    if (point.list < 0 || point.list > 2 || point.positionMs < 0 || (note != 0 && note != 1)) return false;
    point.path.assign(at, length);
    point.startNoted = note == 1;
    out = point;
    return true;
}

}  // namespace formats
