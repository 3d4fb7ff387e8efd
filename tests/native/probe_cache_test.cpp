/*
 * Checks a cache that remembers the format and length found for a file, and the byte string in
 * which it is kept between runs. A result is stored under path, type name, size and write time,
 * with the day it was last asked for; write() makes the bytes and read() accepts them whole or not
 * at all. The tests go through that round trip, then damage the bytes at fixed offsets, so they
 * depend on the written layout.
 */
#include "formats/probe_cache.h"

#include <gtest/gtest.h>

#include <string>

using namespace formats;

namespace {

constexpr uint64_t kStamp = 0x1234;
constexpr uint32_t kToday = 20000;

// The path holds a byte outside ASCII followed by 0x5C, the value of a backslash, as double-byte
// code pages can have it. Paths have to come through as plain bytes.
const ProbeKey song{"C:\\Music\\\x95\x5C\\song.mp3", "song.mp3", 4000, 133000000000000000ull};

ProbeCache withSong() {
    ProbeCache cache(kStamp);
    cache.store(song, {0x40000, 200.9}, kToday);
    return cache;
}

// Tells whether a fresh cache with the given stamp accepts the bytes.
bool reads(const std::string& bytes, uint64_t stamp = kStamp) {
    ProbeCache cache(stamp);
    return cache.read(ByteView(bytes.data(), bytes.size()));
}

// The checksum of a file whose body was changed on purpose, so that only the change is
// judged.
std::string resealed(std::string bytes) {
    // The last 8 bytes are the FNV-1a sum of everything before them, low byte first. The input
    // must have at least 8 bytes, or the subtraction wraps.
    const uint64_t sum = fnv1a64(bytes.data(), bytes.size() - 8);
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = char((sum >> (8 * i)) & 0xFF);
    return bytes;
}

}  // namespace

TEST(ProbeCache, KnowsAFileOnlyAtItsSizeAndTimeAndByItsTypeName) {
    ProbeCache cache = withSong();
    ProbeResult found{};
    ASSERT_TRUE(cache.find(song, kToday, found));
    EXPECT_EQ(found.format, 0x40000);
    // Compared exactly: the length must not be rounded on its way through the cache.
    EXPECT_EQ(found.seconds, 200.9);
    struct Case {
        const char* name;
        ProbeKey key;
    };
    const Case others[] = {
        {"grown", {song.path, song.typeName, 4001, song.writeTime}},
        {"written again", {song.path, song.typeName, 4000, song.writeTime + 1}},
        {"renamed", {"C:\\Music\\\x95\x5C\\other.mp3", "other.mp3", 4000, song.writeTime}},
        {"typed by another name", {song.path, "song.wav", 4000, song.writeTime}},
    };
    // One part of the key differing is enough for a miss, even by one byte in size or one unit of
    // time.
    for (const Case& c : others) EXPECT_FALSE(cache.find(c.key, kToday, found)) << c.name;
}

TEST(ProbeCache, KeepsOnlyPlayableResultsAndPathsThatFit) {
    ProbeCache cache(kStamp);
    cache.store(song, {0, 10}, kToday);
    cache.store(song, {1, -1}, kToday);
    // Windows counts the closing zero in its limit of 260, so 259 characters is the longest path
    // that fits. The result stored with it is a good one, so the path alone is the reason for
    // refusal.
    const std::string longPath(260, 'a');
    cache.store({longPath, "a.mp3", 1, 1}, {1, 1}, kToday);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(ProbeCache, ReadsBackWhatItWrote) {
    ProbeCache cache = withSong();
    // An empty type name, size 0 and time 0 are a valid key, not a mark for a missing one.
    cache.store({"C:\\a.wav", "", 0, 0}, {0x10000, 0.5}, kToday);
    const std::string bytes = cache.write(kToday);
    ProbeCache again(kStamp);
    ASSERT_TRUE(again.read(ByteView(bytes.data(), bytes.size())));
    EXPECT_FALSE(again.changed());
    EXPECT_EQ(again.size(), 2u);
    ProbeResult found{};
    ASSERT_TRUE(again.find(song, kToday, found));
    EXPECT_EQ(found.seconds, 200.9);
    // Finding an entry on a later day may renew its day, but on the same day there is nothing new
    // to save.
    EXPECT_FALSE(again.changed()) << "asked for on the day it was written";
    // Equal bytes also mean that the order of entries does not depend on how the cache was filled.
    EXPECT_EQ(again.write(kToday), bytes);
}

TEST(ProbeCache, ReadsAsEmptyOnAnyDoubt) {
    const std::string good = withSong().write(kToday);
    ASSERT_TRUE(reads(good));
    std::string flipped = good;
    // Byte 30 lies in the first entry, which starts at 24. The sum is left as it was, so the
    // checksum has to catch this one.
    flipped[30] ^= 1;
    std::string version = good;
    version[8] = 2;
    std::string noPlayable = good;
    // The code of the one entry, as a hostile file would carry it with a checksum.
    const size_t code = good.size() - 8 - 4 - 8 - 4;
    noPlayable.replace(code, 4, std::string(4, '\0'));
    std::string hugeCount = good;
    // The count of entries is at 20, low byte first, and becomes 2147483647. It must be checked
    // against the bytes present.
    hugeCount.replace(20, 4, "\xFF\xFF\xFF\x7F");
    std::string longKey = good;
    // The entry opens with a two-byte key length, here 65535.
    longKey.replace(24, 2, "\xFF\xFF");
    std::string twice = good;
    twice.replace(20, 4, std::string("\x02\0\0\0", 4));
    const std::string entry = good.substr(24, good.size() - 8 - 24);
    // The copy goes in front of the checksum and the count is raised to 2, so apart from the
    // repeated key the file is well formed.
    twice.insert(good.size() - 8, entry);

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"cut by one byte", good.substr(0, good.size() - 1)},
        {"one bit changed", flipped},
        {"trailing bytes", good + "x"},
        {"another version", resealed(version)},
        {"no playable code", resealed(noPlayable)},
        {"a count past the bytes", resealed(hugeCount)},
        {"a key past the bytes", resealed(longKey)},
        {"the same key twice", resealed(twice)},
    };
    for (const Case& c : cases) EXPECT_FALSE(reads(c.bytes)) << c.name;
    EXPECT_FALSE(reads(good, kStamp + 1)) << "another machine";

    // A failed read also clears what the cache held before, and marks it as changed so that a good
    // file can replace the bad one.
    ProbeCache cache = withSong();
    EXPECT_FALSE(cache.read(ByteView(flipped.data(), flipped.size())));
    EXPECT_EQ(cache.size(), 0u) << "nothing of a doubtful file is kept";
    EXPECT_TRUE(cache.changed());
}

TEST(ProbeCache, DropsEntriesNobodyAskedForInALongTime) {
    ProbeCache cache(kStamp);
    // The limit is inclusive: an entry exactly kDaysKept days old stays, one a day older goes.
    cache.store({"C:\\old.mp3", "", 1, 1}, {1, 1}, kToday - ProbeCache::kDaysKept - 1);
    cache.store({"C:\\kept.mp3", "", 1, 1}, {1, 1}, kToday - ProbeCache::kDaysKept);
    // A day ahead of today can come from a clock that was set back. An unsigned age of 20000 -
    // 20005 would wrap to 4294967291 and look very old, yet the entry must stay.
    cache.store({"C:\\future.mp3", "", 1, 1}, {1, 1}, kToday + 5);
    const std::string bytes = cache.write(kToday);
    ProbeCache again(kStamp);
    ASSERT_TRUE(again.read(ByteView(bytes.data(), bytes.size())));
    ProbeResult found{};
    EXPECT_FALSE(again.find({"C:\\old.mp3", "", 1, 1}, kToday, found));
    EXPECT_TRUE(again.find({"C:\\kept.mp3", "", 1, 1}, kToday, found));
    EXPECT_TRUE(again.find({"C:\\future.mp3", "", 1, 1}, kToday, found));
}

TEST(ProbeCache, BeyondItsLimitKeepsTheMostRecentlyAskedFor) {
    ProbeCache cache(kStamp);
    // Ten too many, and exactly ten carry the older day, so which ones go does not depend on how
    // equal days are ordered: 0 to 9 are dropped and 10 is the first to stay.
    const size_t total = ProbeCache::kEntryLimit + 10;
    for (size_t i = 0; i < total; ++i) {
        const std::string path = "C:\\" + std::to_string(i);
        // The first ten were asked for a day before the rest.
        cache.store({path, "", 1, 1}, {1, 1}, i < 10 ? kToday - 1 : kToday);
    }
    const std::string bytes = cache.write(kToday);
    ProbeCache again(kStamp);
    ASSERT_TRUE(again.read(ByteView(bytes.data(), bytes.size())));
    EXPECT_EQ(again.size(), ProbeCache::kEntryLimit);
    ProbeResult found{};
    EXPECT_FALSE(again.find({"C:\\0", "", 1, 1}, kToday, found));
    EXPECT_TRUE(again.find({"C:\\10", "", 1, 1}, kToday, found));
}
