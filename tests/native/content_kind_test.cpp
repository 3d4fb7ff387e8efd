/*
 * Checks which kind of content sniffContent names from the bytes of a file. Each case is a short
 * byte string, or a whole small module from mod, wrapped in a memory source by sniff and compared
 * with the expected kind. The cases also fix the order of the checks, such as looking behind an
 * ID3v2 tag.
 */
#include "formats/content_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using formats::ContentKind;
using namespace std::string_literals;

// A 31-sample MOD: title, sample and order bytes, then the signature at 1080.
std::string mod(const std::string& title) {
    // The title must not be longer than 1080 bytes, or the unsigned difference wraps round.
    std::string bytes = title + std::string(1080 - title.size(), '\0') + "M.K.";
    // One empty pattern: 64 rows of 4 channels at 4 bytes each make 1024.
    return bytes + std::string(1024, '\0');
}

ContentKind sniff(const std::string& bytes) {
    formats::MemorySource source(formats::ByteView(bytes.data(), bytes.size()));
    return formats::sniffContent(source);
}

TEST(ContentKind, NamedByTheFirstBytes) {
    // Ten header bytes and four of body put the next magic at offset 14. The s suffix keeps the
    // zero bytes, at which a plain literal would end.
    const std::string id3 = "ID3\x03\0\0\0\0\0\x04"s + "pad!";  // a tag of 4 body bytes
    // Some literals are split after a hex escape because the escape takes in all hex digits that
    // follow: the A of AIFF would become part of \x10.
    struct Case {
        const char* what;
        std::string bytes;
        ContentKind kind;
    } cases[] = {
        {"wave", "RIFF\x10\0\0\0WAVEfmt "s, ContentKind::wave},
        {"riff mp3", "RIFF\x10\0\0\0RMP3data"s, ContentKind::riffMp3},
        {"riff midi", "RIFF\x10\0\0\0RMIDdata"s, ContentKind::midi},
        {"other riff", "RIFF\x10\0\0\0AVI LIST"s, ContentKind::riff},
        {"midi", "MThd\0\0\0\x06\0\0\0\x01\0\x60"s, ContentKind::midi},
        {"aiff", "FORM\0\0\0\x10" "AIFFCOMM"s, ContentKind::aiff},
        {"aifc", "FORM\0\0\0\x10" "AIFCFVER"s, ContentKind::aiff},
        {"flac", "fLaC\0\0\0\x22"s, ContentKind::flac},
        {"flac behind id3v2", id3 + "fLaC\0\0\0\x22"s, ContentKind::flac},
        {"mpeg behind id3v2", id3 + "\xFF\xFB\x90\x00"s, ContentKind::unmarked},
        {"xm", "Extended Module: song"s, ContentKind::module},
        {"ogg", "OggS\0\x02"s, ContentKind::ogg},
        {"mp4", "\0\0\0\x18" "ftypM4A "s, ContentKind::mp4},
        {"wavpack", "wvpk\x18\0\0\0"s, ContentKind::wavpack},
        {"wavpack behind id3v2", id3 + "wvpk\x18\0\0\0"s, ContentKind::wavpack},
        // A module comes first: its title may be anything, an Ogg page's magic too.
        {"module named like an ogg page", mod("OggS\0\x02"s), ContentKind::module},
        {"mpeg frames", "\xFF\xFB\x90\x00"s + std::string(500, '\0'), ContentKind::unmarked},
        {"empty", "", ContentKind::unmarked},
    };
    for (const Case& c : cases) EXPECT_EQ(int(sniff(c.bytes)), int(c.kind)) << c.what;
}

}  // namespace
