/*
 * Checks the APE tag reader on tags built byte by byte. Items are joined into a body, apeTag
 * closes it with a footer and, if asked, puts a header in front, and readApeTag gets the source
 * together with the position where the tag ends. One test covers well-formed tags, the other
 * damaged ones, where whole items must survive and impossible footers must be refused.
 */
#include "formats/ape_tag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using formats::ApeTag;

namespace {

using Bytes = std::vector<uint8_t>;

// Overwrites four bytes in place; they must already exist, as the vector is not grown.
void putLe32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// The stored size counts the value alone. The key ends with a zero byte, but the value does not,
// so a wrong size shifts everything after it.
Bytes item(const std::string& key, const std::string& value, uint32_t flags = 0) {
    Bytes b(8);
    putLe32(b, 0, uint32_t(value.size()));
    putLe32(b, 4, flags);
    b.insert(b.end(), key.begin(), key.end());
    b.push_back(0);
    b.insert(b.end(), value.begin(), value.end());
    return b;
}

// Header and footer share this 32-byte layout and differ only in their flags. The last eight bytes
// stay zero.
Bytes block(uint32_t version, uint32_t size, uint32_t count, uint32_t flags) {
    Bytes b(32, 0);
    std::memcpy(b.data(), "APETAGEX", 8);
    putLe32(b, 8, version);
    putLe32(b, 12, size);
    putLe32(b, 16, count);
    putLe32(b, 20, flags);
    return b;
}

Bytes apeTag(uint32_t version, bool withHeader, const std::vector<Bytes>& items) {
    Bytes body;
    for (const Bytes& i : items) body.insert(body.end(), i.begin(), i.end());
    // The size covers the items and the footer but not the header, even when there is one.
    uint32_t size = uint32_t(body.size() + 32), count = uint32_t(items.size());
    uint32_t flags = withHeader ? 0x80000000u : 0;
    Bytes out;
    // Bit 31 says that the tag has a header, and bit 29 that this block is the header.
    if (withHeader) out = block(version, size, count, flags | 0x20000000u);
    out.insert(out.end(), body.begin(), body.end());
    Bytes footer = block(version, size, count, flags);
    out.insert(out.end(), footer.begin(), footer.end());
    return out;
}

TEST(ApeTag, ItemsOfBothVersionsWithAndWithoutHeader) {
    // The length 7 is given because a string made from the literal alone would stop at the zero
    // byte between the two artists. Flag 2 marks the cover as binary.
    const std::vector<Bytes> items = {
        item("Title", "\xE6\x97\xA5\xE6\x9C\xAC"), item("ARTIST", std::string("one\0two", 7)),
        item("Cover Art (Front)", std::string("\0\x01\x02", 3), 2), item("Track", "3/12")};
    struct Case { uint32_t version; bool header; };
    for (Case c : {Case{1000, false}, Case{2000, false}, Case{2000, true}}) {
        Bytes file(1000, 0x33);
        Bytes tag = apeTag(c.version, c.header, items);
        file.insert(file.end(), tag.begin(), tag.end());
        // Also in front of an ID3v1 tag.
        Bytes withV1 = file;
        // The reader is told where the tag ends, so 128 blank bytes are enough to stand for the
        // ID3v1 tag.
        withV1.resize(withV1.size() + 128, 0);
        for (const Bytes& f : {file, withV1}) {
            formats::MemorySource source(formats::ByteView(f.data(), f.size()));
            uint64_t end = f.size() == file.size() ? f.size() : f.size() - 128;
            ApeTag t;
            ASSERT_TRUE(formats::readApeTag(source, end, t)) << c.version;
            EXPECT_EQ(t.location.version, c.version);
            // The begin takes in the header when there is one, so it is 1000 in every case.
            EXPECT_EQ(t.location.begin, 1000u);
            EXPECT_EQ(t.location.end, end);
            ASSERT_EQ(t.items.size(), 4u);
            ASSERT_NE(t.find("title"), nullptr);
            EXPECT_EQ(t.find("title")->text(), "\xE6\x97\xA5\xE6\x9C\xAC");
            // Keys are found whatever their case, and several values in one item are joined with a
            // slash.
            EXPECT_EQ(t.find("Artist")->text(), "one/two");
            EXPECT_FALSE(t.find("cover art (front)")->isText());
            EXPECT_EQ(t.find("TRACK")->text(), "3/12");
            EXPECT_EQ(t.find("Album"), nullptr);
        }
    }
}

TEST(ApeTag, DamagedTagsKeepWhatIsWhole) {
    Bytes good = apeTag(2000, true, {item("Title", "ok"), item("Artist", "gone")});
    // The second item's size runs past the items.
    Bytes lying = good;
    // Skips the 32-byte header and the first item, 8 bytes of size and flags, 6 of key and 2 of
    // value, to reach the second item's size at 48.
    putLe32(lying, 32 + 8 + 6 + 2, 0x7FFFFFF0);
    formats::MemorySource source(formats::ByteView(lying.data(), lying.size()));
    ApeTag t;
    ASSERT_TRUE(formats::readApeTag(source, lying.size(), t));
    ASSERT_EQ(t.items.size(), 1u);
    EXPECT_EQ(t.items[0].value, "ok");

    // Footers that cannot be right.
    const Bytes bad[] = {
        block(3000, 32, 0, 0),                 // unknown version
        block(2000, 31, 0, 0),                 // smaller than the footer
        block(2000, 5000, 0, 0),               // larger than the file
        block(2000, 32, 0, 0xA0000000u),       // a header where the footer should be
    };
    for (const Bytes& b : bad) {
        formats::MemorySource s(formats::ByteView(b.data(), b.size()));
        EXPECT_FALSE(formats::readApeTag(s, b.size(), t));
    }
    // A count far larger than the items: reading stops with the bytes.
    Bytes many = apeTag(2000, false, {item("Title", "x")});
    // The count lies 16 bytes into the 32-byte footer, and so 16 from the end.
    putLe32(many, many.size() - 16, 0xFFFFFFFFu);
    formats::MemorySource s(formats::ByteView(many.data(), many.size()));
    ASSERT_TRUE(formats::readApeTag(s, many.size(), t));
    // Too few items is no failure. As t was filled before, one item also shows that a new read
    // does not add to the old ones.
    EXPECT_EQ(t.items.size(), 1u);
}

}  // namespace
