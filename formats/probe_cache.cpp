/*
 * Keeps probe results in a hash map and turns the map into a checksummed byte string and back.
 * store and read put entries through the same plausibility checks, so what write produces stays
 * within what read accepts. Day numbers passed in by the caller drive the ageing: find and store
 * refresh an entry's day, and write leaves out the old ones. The changed flag is set by a new day,
 * a stored result or a failed read, and cleared only by a read that succeeds.
 */
#include "formats/probe_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace formats {

namespace {

constexpr char kMagic[8] = {'Q', 'P', 'P', 'R', 'O', 'B', 'E', '\0'};
constexpr uint32_t kVersion = 1;
// Magic, version, stamp and count: 24 bytes. With the checksum, a file without entries has 32.
constexpr size_t kHeaderSize = 8 + 4 + 8 + 4;
// Key length, size, write time, code, seconds and day: 34 bytes besides the key. read and write
// must both follow this order.
constexpr size_t kFixedEntrySize = 2 + 8 + 8 + 4 + 8 + 4;
constexpr size_t kChecksumSize = 8;
// Each part of a key is a text of the program's 260-byte buffers.
constexpr size_t kPartLimit = 259;
// No file plays for longer; anything beyond is not a length the probe gave.
constexpr double kSecondsLimit = 1e9;

void putU16(std::string& out, uint16_t value) {
    out += char(value & 0xFF);
    out += char(value >> 8);
}
void putU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
}
void putU64(std::string& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// Copying the bits keeps the double exact through a write and a read, and avoids a pointer cast
// that breaks the aliasing rules.
uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
double doubleOf(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool plausible(const ProbeResult& result) {
    return result.format != 0 && std::isfinite(result.seconds) && result.seconds >= 0 &&
           result.seconds <= kSecondsLimit;
}

// A key as the file holds it: a path of 1 to 259 bytes, one NUL, a type name of at most
// 259, and no other NUL.
bool plausibleKey(std::string_view key) {
    // The type name may be empty but the path may not, so the shortest key has 2 bytes and the
    // longest 259 + 1 + 259 = 519.
    const size_t nul = key.find('\0');
    if (nul == std::string_view::npos || nul == 0 || nul > kPartLimit) return false;
    const std::string_view typeName = key.substr(nul + 1);
    return typeName.size() <= kPartLimit && typeName.find('\0') == std::string_view::npos;
}

}  // namespace

// Passing an earlier result as hash continues it over further bytes. A length of 0 returns hash
// unchanged.
uint64_t fnv1a64(const void* bytes, size_t length, uint64_t hash) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        hash ^= p[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// The NUL keeps pairs apart that would otherwise join to the same text, such as "ab" with "c" and
// "a" with "bc".
std::string ProbeCache::keyText(const ProbeKey& key) {
    std::string text;
    text.reserve(key.path.size() + 1 + key.typeName.size());
    text.append(key.path);
    text += '\0';
    text.append(key.typeName);
    return text;
}

bool ProbeCache::find(const ProbeKey& key, uint32_t today, ProbeResult& out) {
    auto known = entries_.find(keyText(key));
    if (known == entries_.end()) return false;
    Entry& entry = known->second;
    // An outdated entry stays in the map until store replaces it or write drops it for its age.
    if (entry.size != key.size || entry.writeTime != key.writeTime) return false;
    // Marks a change at most once per entry and day, so repeated lookups on one day do not call
    // for a new write.
    if (entry.lastAsked != today) {
        entry.lastAsked = today;
        changed_ = true;
    }
    out = entry.result;
    return true;
}

// Replaces an entry with the same key. kEntryLimit is not applied here, only in write, so the map
// may grow past it during a run.
void ProbeCache::store(const ProbeKey& key, const ProbeResult& result, uint32_t today) {
    const std::string text = keyText(key);
    if (!plausible(result) || !plausibleKey(text)) return;
    entries_[text] = Entry{key.size, key.writeTime, result, today};
    changed_ = true;
}

bool ProbeCache::read(ByteView file) {
    entries_.clear();
    // Set before the checks, so each early return leaves an empty cache marked as changed.
    changed_ = true;
    if (file.size() > kFileLimit || file.size() < kHeaderSize + kChecksumSize) return false;
    const size_t body = file.size() - kChecksumSize;
    uint64_t checksum = 0, stamp = 0;
    uint32_t version = 0, count = 0;
    if (!file.u64le(body, checksum) || checksum != fnv1a64(file.data(), body)) return false;
    if (!file.startsWith(0, kMagic, sizeof kMagic) || !file.u32le(8, version) || version != kVersion ||
        !file.u64le(12, stamp) || stamp != stamp_ || !file.u32le(20, count)) {
        return false;
    }
    // Every entry takes at least its fixed part and two key bytes: a count beyond what the
    // bytes can hold is a lie, found before anything is reserved for it.
    if (count > kEntryLimit || count > (body - kHeaderSize) / (kFixedEntrySize + 2)) return false;
    entries_.reserve(count);
    size_t at = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t keyLength = 0;
        // Checks the key and the 32 bytes of fields after it in one go, which is why the reads
        // below ignore their results. The comparison with body keeps an entry from running into
        // the checksum.
        if (!file.u16le(at, keyLength) || !file.has(at + 2, size_t(keyLength) + kFixedEntrySize - 2) ||
            at + kFixedEntrySize + keyLength > body) {
            entries_.clear();
            return false;
        }
        const std::string_view key(reinterpret_cast<const char*>(file.data() + at + 2), keyLength);
        size_t field = at + 2 + keyLength;
        Entry entry{};
        uint32_t format = 0;
        uint64_t seconds = 0;
        file.u64le(field, entry.size);
        file.u64le(field + 8, entry.writeTime);
        file.u32le(field + 16, format);
        file.u64le(field + 20, seconds);
        file.u32le(field + 28, entry.lastAsked);
        entry.result = {int32_t(format), doubleOf(seconds)};
        // A key that occurs twice makes emplace fail and rejects the whole file.
        if (!plausibleKey(key) || !plausible(entry.result) ||
            !entries_.emplace(std::string(key), entry).second) {
            entries_.clear();
            return false;
        }
        at += kFixedEntrySize + keyLength;
    }
    // Bytes left between the last entry and the checksum mean that the count does not fit the
    // content.
    if (at != body) {
        entries_.clear();
        return false;
    }
    changed_ = false;
    return true;
}

// Leaves the map and the changed flag as they are. The pointers in kept refer into the map, which
// must not change meanwhile.
std::string ProbeCache::write(uint32_t today) const {
    using Item = std::pair<const std::string*, const Entry*>;
    std::vector<Item> kept;
    kept.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) {
        // A day in the future (the clock was put back) counts as today.
        if (entry.lastAsked >= today || today - entry.lastAsked <= kDaysKept) kept.push_back({&key, &entry});
    }
    if (kept.size() > kEntryLimit) {
        // Only moves the most recently asked entries to the front, which is cheaper than a full
        // sort by day.
        std::nth_element(kept.begin(), kept.begin() + kEntryLimit, kept.end(), [](const Item& a, const Item& b) {
            return a.second->lastAsked > b.second->lastAsked;
        });
        kept.resize(kEntryLimit);
    }
    // In the order of their keys: the same entries give the same bytes.
    std::sort(kept.begin(), kept.end(), [](const Item& a, const Item& b) { return *a.first < *b.first; });

    std::string out(kMagic, sizeof kMagic);
    putU32(out, kVersion);
    putU64(out, stamp_);
    putU32(out, uint32_t(kept.size()));
    for (const auto& [key, entry] : kept) {
        // Fits 16 bits, as keys have at most 519 bytes.
        putU16(out, uint16_t(key->size()));
        out += *key;
        putU64(out, entry->size);
        putU64(out, entry->writeTime);
        putU32(out, uint32_t(entry->result.format));
        putU64(out, bitsOf(entry->result.seconds));
        putU32(out, entry->lastAsked);
    }
    // Must come last: the checksum covers all bytes written so far, the same range that read
    // checks.
    putU64(out, fnv1a64(out.data(), out.size()));
    return out;
}

}  // namespace formats
