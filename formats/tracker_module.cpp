/*
 * Tells a module's format by testing signatures in turn, then takes the title from that format's
 * fixed offset. The first match wins, and the MOD test comes last because its signature lies deep
 * in the file, where another format may hold arbitrary bytes.
 */
#include "formats/tracker_module.h"

namespace formats {

namespace {

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The four bytes at 1080 of a 31-sample MOD name its tracker and channel count.
bool isModSignature(ByteView head) {
    // A shorter head is never reported as a MOD, so callers must supply 1084 bytes to have one
    // recognised.
    if (!head.has(1080, 4)) return false;
    const uint8_t* s = head.data() + 1080;
    for (const char* known : {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "FLT8", "CD81", "OKTA", "OCTA"})
        if (head.startsWith(1080, known, 4)) return true;
    if (isDigit(s[0]) && s[0] != '0' && s[1] == 'C' && s[2] == 'H' && s[3] == 'N') return true;  // 6CHN
    if (isDigit(s[0]) && isDigit(s[1]) && s[2] == 'C' && (s[3] == 'H' || s[3] == 'N')) return true;  // 16CH
    // TDZ1 to TDZ9.
    if (s[0] == 'T' && s[1] == 'D' && s[2] == 'Z' && isDigit(s[3]) && s[3] != '0') return true;
    return false;
}

std::string titleAt(ByteView head, size_t offset, size_t length) {
    // The NUL is looked for before spaces are trimmed, so "Song", two spaces, a NUL and leftover
    // bytes give "Song". A field with no NUL is used to its full length.
    ByteView field = head.sub(offset, length);
    size_t end = 0;
    while (end < field.size() && field.data()[end] != 0) ++end;
    while (end > 0 && field.data()[end - 1] == ' ') --end;
    return std::string(reinterpret_cast<const char*>(field.data()), end);
}

}  // namespace

bool readModuleHeader(ByteView head, ModuleHeader& out) {
    out = ModuleHeader();
    uint8_t byte = 0;
    if (head.startsWith(0, "Extended Module: ")) {
        // The signature is 17 bytes long, so the title starts right behind it.
        out.format = ModuleFormat::xm;
        out.title = titleAt(head, 17, 20);
    } else if (head.startsWith(0, "IMPM")) {
        out.format = ModuleFormat::it;
        out.title = titleAt(head, 4, 26);
    } else if (head.startsWith(44, "SCRM") && head.u8(29, byte) && byte == 16) {
        out.format = ModuleFormat::s3m;
        out.title = titleAt(head, 0, 28);
    } else if (head.startsWith(0, "MTM") && head.u8(3, byte) && byte >= 0x10 && byte < 0x20) {
        out.format = ModuleFormat::mtm;
        out.title = titleAt(head, 4, 20);
    } else if (head.startsWith(0, "MO3") && head.u8(3, byte) && byte <= 5) {
        // The title stays empty.
        out.format = ModuleFormat::mo3;
    } else if (isModSignature(head)) {
        out.format = ModuleFormat::mod;
        out.title = titleAt(head, 0, 20);
    }
    return out.format != ModuleFormat::none;
}

}  // namespace formats
