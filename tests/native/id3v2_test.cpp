/*
 * Checks ID3v2 parsing from header to decoded text. The helpers build tags from the inside out:
 * frame lays out one frame for a version, frames are appended into a body, and tag puts the header
 * before it. parse and dataOf then read the result back for comparison. The cases cover versions
 * 2.2 to 2.4, unsynchronisation, frame flags, extended headers, sizes that lie, the read cap and
 * text encodings.
 */
#include "formats/id3v2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/id3v2_text.h"

using formats::ByteView;
using formats::Id3v2Tag;
using formats::Id3v2Text;
using formats::Id3v2TextEncoding;

namespace {

using Bytes = std::vector<uint8_t>;

// Seven bits go in each byte, so the high bit stays clear and values must be below 2^28. 300
// becomes 0, 0, 2, 44, as 2 * 128 + 44.
Bytes synchsafe(uint32_t v) {
    return {uint8_t(v >> 21 & 0x7F), uint8_t(v >> 14 & 0x7F), uint8_t(v >> 7 & 0x7F), uint8_t(v & 0x7F)};
}

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The bytes of a literal, NULs inside included.
template <size_t N>
Bytes lit(const char (&s)[N]) { return Bytes(s, s + N - 1); }

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A frame in the layout of the given version, its size field as that version writes it.
Bytes frame(uint8_t major, const std::string& id, const Bytes& data, uint16_t flags = 0) {
    Bytes out = bytes(id);
    uint32_t n = uint32_t(data.size());
    // 2.2 has three-letter identifiers, a three-byte size and no flags, so its frame header is 6
    // bytes rather than 10.
    if (major == 2) out.insert(out.end(), {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    else if (major == 3) out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    else append(out, synchsafe(n));
    if (major >= 3) out.insert(out.end(), {uint8_t(flags >> 8), uint8_t(flags)});
    append(out, data);
    return out;
}

// The size field counts the body alone, not these ten header bytes. Flag 0x80 means
// unsynchronised, 0x40 an extended header and 0x10 a footer.
Bytes tag(uint8_t major, const Bytes& body, uint8_t flags = 0) {
    Bytes out = {'I', 'D', '3', major, 0, flags};
    append(out, synchsafe(uint32_t(body.size())));
    append(out, body);
    return out;
}

Bytes unsynchronise(const Bytes& in) {
    Bytes out;
    for (size_t i = 0; i < in.size(); ++i) {
        out.push_back(in[i]);
        // A zero goes after each 0xFF that would otherwise look like a sync, or that precedes a
        // zero and would be ambiguous when undone. FF E0 becomes FF 00 E0, and FF 00 becomes FF 00
        // 00.
        if (in[i] == 0xFF && (i + 1 == in.size() || in[i + 1] == 0 || in[i + 1] >= 0xE0)) out.push_back(0);
    }
    return out;
}

// EXPECT_TRUE reports a failed read but still returns the tag. Tests that expect no frames also
// rely on the read itself succeeding.
Id3v2Tag parse(const Bytes& b) {
    Id3v2Tag t;
    EXPECT_TRUE(formats::readId3v2Tag(ByteView(b.data(), b.size()), t));
    return t;
}

std::string dataOf(const Id3v2Tag& t, const char* id) {
    const formats::Id3v2Frame* f = t.find(id);
    return f ? std::string(reinterpret_cast<const char*>(f->data.data()), f->data.size()) : "<none>";
}

TEST(Id3v2, FrameLayoutsOfEachVersion) {
    // 200 bytes: a plain size in 2.2 and 2.3, synchsafe in 2.4 (0x48 0x01 as 0x01 0x48).
    Bytes longText(200, 'x');
    struct Case { uint8_t major; const char* title; const char* artist; };
    for (Case c : {Case{2, "TT2", "TP1"}, Case{3, "TIT2", "TPE1"}, Case{4, "TIT2", "TPE1"}}) {
        Bytes body = frame(c.major, c.title, longText);
        append(body, frame(c.major, c.artist, lit("\0artist")));
        body.resize(body.size() + 50, 0);  // padding
        // The 50 zero bytes must end the frame list, not add to it, which is why exactly two
        // frames are expected.
        Id3v2Tag t = parse(tag(c.major, body));
        EXPECT_EQ(t.header.major, c.major);
        ASSERT_EQ(t.frames.size(), 2u) << int(c.major);
        EXPECT_EQ(dataOf(t, c.title), std::string(200, 'x'));
        EXPECT_EQ(dataOf(t, c.artist), std::string("\0artist", 7));
    }
}

TEST(Id3v2, TagLevelUnsynchronisationCoversFrameHeadersBefore24) {
    // A 2.3 frame of 255 bytes has 0xFF in its size field; data with false syncs too.
    Bytes data(255, 0xFF);
    data[0] = 0;
    // The size bytes 00 00 00 FF are followed by zero flags, so unsynchronising inserts a byte
    // inside the frame header. The reader must undo that before it parses headers, or TPE1 would
    // not be found.
    Bytes body = frame(3, "TIT2", data);
    append(body, frame(3, "TPE1", lit("\0after")));
    Id3v2Tag t = parse(tag(3, unsynchronise(body), 0x80));
    EXPECT_EQ(dataOf(t, "TIT2"), std::string(data.begin(), data.end()));
    EXPECT_EQ(dataOf(t, "TPE1"), std::string("\0after", 6));
}

TEST(Id3v2, FrameFlagsOf24) {
    Bytes text = {0, 'a', 0xFF, 0xE0, 'b'};
    Bytes unsynced = unsynchronise(text);
    // Grouping byte, then data length indicator, then unsynchronised content.
    Bytes grouped = {7};
    append(grouped, synchsafe(uint32_t(text.size())));
    append(grouped, unsynced);
    // 0x40 marks the grouping byte, 0x02 unsynchronisation and 0x01 the length indicator. The
    // frame holds 1 + 4 + 6 = 11 bytes, and only the 5 of text may come back.
    Bytes body = frame(4, "TIT2", grouped, 0x0043);
    append(body, frame(4, "TALB", lit("\0zipped"), 0x0009));    // compressed: left out
    append(body, frame(4, "TCOM", lit("\0secret"), 0x0004));    // encrypted: left out
    append(body, frame(4, "TPE1", unsynced));                      // unsynchronised by the tag flag
    Id3v2Tag t = parse(tag(4, body, 0x80));
    EXPECT_EQ(dataOf(t, "TIT2"), std::string(text.begin(), text.end()));
    EXPECT_EQ(dataOf(t, "TPE1"), std::string(text.begin(), text.end()));
    EXPECT_EQ(t.find("TALB"), nullptr);
    EXPECT_EQ(t.find("TCOM"), nullptr);
}

TEST(Id3v2, FrameFlagsOf23) {
    // 2.3 uses other bits than 2.4: 0x20 for grouping, 0x80 for compression and 0x40 for
    // encryption. The leading 5 is the group byte and must be dropped; the next two frames are
    // left out.
    Bytes body = frame(3, "TIT2", lit("\x05\0grouped"), 0x0020);
    append(body, frame(3, "TALB", lit("\0\0\0\x10zipped"), 0x0080));
    append(body, frame(3, "TCOM", lit("\x01secret"), 0x0040));
    append(body, frame(3, "TPE1", lit("\0plain")));
    Id3v2Tag t = parse(tag(3, body));
    EXPECT_EQ(dataOf(t, "TIT2"), std::string("\0grouped", 8));
    EXPECT_EQ(dataOf(t, "TPE1"), std::string("\0plain", 6));
    EXPECT_EQ(t.frames.size(), 2u);
}

TEST(Id3v2, ExtendedHeadersAreSkipped) {
    Bytes frames = frame(3, "TIT2", lit("\0t"));
    // The size of 6 leaves out its own four bytes, so ten bytes are skipped.
    Bytes ext23 = {0, 0, 0, 6, 0, 0, 0, 0, 0, 0};  // size without itself
    append(ext23, frames);
    EXPECT_EQ(dataOf(parse(tag(3, ext23, 0x40)), "TIT2"), std::string("\0t", 2));

    Bytes frames24 = frame(4, "TIT2", lit("\0t"));
    // Here the 6 covers the entire extended header. Reading it by the 2.3 rule would skip four
    // bytes of the first frame.
    Bytes ext24 = {0, 0, 0, 6, 1, 0};  // size with itself
    append(ext24, frames24);
    EXPECT_EQ(dataOf(parse(tag(4, ext24, 0x40)), "TIT2"), std::string("\0t", 2));

    // 0x7F 0x7F is 127 * 128 + 127 = 16383, far past the body: the tag is accepted, but without
    // frames.
    Bytes lying = {0, 0, 0x7F, 0x7F, 1, 0};
    append(lying, frames24);
    EXPECT_TRUE(parse(tag(4, lying, 0x40)).frames.empty());
}

TEST(Id3v2, HeaderAndFooter) {
    formats::Id3v2Header h;
    Bytes b = tag(4, Bytes(300, 0), 0x10);
    ASSERT_TRUE(formats::parseId3v2Header(ByteView(b.data(), b.size()), h));
    EXPECT_EQ(h.bodySize, 300u);
    // Ten bytes of header, 300 of body and ten of footer. The footer parsed below must lead to the
    // same total.
    EXPECT_EQ(h.totalSize(), 320u);
    Bytes footer = {'3', 'D', 'I', 4, 0, 0x10};
    append(footer, synchsafe(300));
    ASSERT_TRUE(formats::parseId3v2Footer(ByteView(footer.data(), footer.size()), h));
    EXPECT_EQ(h.totalSize(), 320u);

    const Bytes bad[] = {
        {'I', 'D', '3', 5, 0, 0, 0, 0, 0, 0},     // unknown version
        {'I', 'D', '3', 3, 0xFF, 0, 0, 0, 0, 0},  // revision 0xFF
        {'I', 'D', '3', 3, 0, 0, 0x80, 0, 0, 0},  // size byte with the high bit
        {'I', 'D', '3', 3, 0, 0, 0, 0, 0},        // cut short
    };
    for (const Bytes& x : bad) EXPECT_FALSE(formats::parseId3v2Header(ByteView(x.data(), x.size()), h));
}

TEST(Id3v2, SizesThatLieAndCutTags) {
    Bytes body = frame(3, "TIT2", lit("\0first"));
    Bytes cut = frame(3, "TPE1", Bytes(100, 'a'));
    append(body, cut);
    Bytes full = tag(3, body);
    // The tag cut inside the second frame: the first frame is still there.
    Bytes partial(full.begin(), full.end() - 40);
    Id3v2Tag t = parse(partial);
    EXPECT_EQ(t.frames.size(), 1u);
    EXPECT_EQ(dataOf(t, "TIT2"), std::string("\0first", 6));

    // Frame sizes beyond the tag, and garbage identifiers, end the frames.
    Bytes huge = frame(3, "TIT2", lit("\0x"));
    // Index 4 is the top byte of the frame size, which becomes 0x7F000002.
    huge[4] = 0x7F;
    EXPECT_TRUE(parse(tag(3, huge)).frames.empty());
    // The size of 1 is correct here, so the identifier alone has to stop the parsing.
    EXPECT_TRUE(parse(tag(3, lit("ti\x01\x02\0\0\0\x01\0\0x"))).frames.empty());
}

// Records the largest single read, to show the cap holds whatever the header says.
class CountingSource final : public formats::ByteSource {
public:
    explicit CountingSource(const Bytes& b) : bytes_(b) {}
    uint64_t size() const override { return bytes_.size(); }
    size_t read(uint64_t offset, void* buffer, size_t length) override {
        // Records the length asked for, not the length delivered, so an oversized request shows
        // even when the file is short.
        largest = std::max(largest, length);
        return formats::MemorySource(ByteView(bytes_.data(), bytes_.size())).read(offset, buffer, length);
    }
    size_t largest = 0;

private:
    // Only a reference is kept, so the bytes must outlive the source.
    const Bytes& bytes_;
};

TEST(Id3v2, TagsOverTheCapAreReadOnlyAsFarAsTheCap) {
    Bytes body = frame(4, "TIT2", lit("\0early"));
    // This frame alone fills the cap, which pushes TPE1 beyond what may be read while TIT2 before
    // it stays reachable.
    append(body, frame(4, "APIC", Bytes(formats::kId3v2ReadCap, 0)));
    append(body, frame(4, "TPE1", lit("\0late")));
    Bytes file = tag(4, body);
    CountingSource source(file);
    Id3v2Tag t;
    ASSERT_TRUE(formats::readId3v2Tag(source, 0, t));
    EXPECT_LE(source.largest, formats::kId3v2ReadCap);
    EXPECT_EQ(dataOf(t, "TIT2"), std::string("\0early", 6));
    EXPECT_EQ(t.find("TPE1"), nullptr);
}

// The first byte of data names the stored encoding; text is the expected output, as bytes in the
// given encoding.
struct TextCase {
    Bytes data;
    Id3v2TextEncoding encoding;
    std::string text;
};

TEST(Id3v2Text, EveryEncodingToRawBytes) {
    // The explicit length keeps the NUL inside; a plain literal would end after "a".
    const std::string le = std::string("a\0\xE5\x65", 4);  // "a", U+65E5 in UTF-16LE
    const TextCase cases[] = {
        {lit("\0Caf\xE9\0"), Id3v2TextEncoding::Latin1, "Caf\xE9"},
        {lit("\x01\xFF\xFE" "a\0\xE5\x65\0\0"), Id3v2TextEncoding::Utf16le, le},
        {lit("\x01\xFE\xFF\0a\x65\xE5"), Id3v2TextEncoding::Utf16le, le},
        {lit("\x01" "a\0\xE5\x65"), Id3v2TextEncoding::Utf16le, le},  // no mark
        {lit("\x02\0a\x65\xE5\0\0"), Id3v2TextEncoding::Utf16le, le},
        {lit("\x03\xE6\x97\xA5"), Id3v2TextEncoding::Utf8, "\xE6\x97\xA5"},
        // Several values, each UTF-16 value with its own mark.
        {lit("\0A\0\0B\0"), Id3v2TextEncoding::Latin1, "A/B"},
        {lit("\x01\xFF\xFE" "A\0\0\0\xFE\xFF\0B\0\0"), Id3v2TextEncoding::Utf16le,
         std::string("A\0/\0B\0", 6)},
        {lit("\x01\xFF\xFE" "A\0B"), Id3v2TextEncoding::Utf16le, std::string("A\0", 2)},
        {lit("\x03"), Id3v2TextEncoding::Utf8, ""},
    };
    // UTF-16 of either byte order must come out little-endian and without its mark. Closing NULs
    // disappear, NULs between values become "/", and an odd last byte is dropped.
    for (const TextCase& c : cases) {
        Id3v2Text t;
        ASSERT_TRUE(formats::readId3v2Text(ByteView(c.data.data(), c.data.size()), t));
        EXPECT_EQ(t.encoding, c.encoding);
        EXPECT_EQ(t.bytes, c.text) << int(c.data[0]) << " " << c.data.size();
    }
    Id3v2Text t;
    // 4 is past the last known encoding, and the empty view below has no encoding byte at all;
    // both are refused.
    Bytes unknown = {4, 'a'};
    EXPECT_FALSE(formats::readId3v2Text(ByteView(unknown.data(), unknown.size()), t));
    EXPECT_FALSE(formats::readId3v2Text(ByteView(), t));
}

}  // namespace
