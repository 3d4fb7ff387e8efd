// What probing a playable file found (its channel-type code and its length), kept from
// one run to the next so that a file that has not changed is not opened again when a
// long playlist is read. A file is known by its full path, the name its type was taken
// from, and the size and last-write time its folder's listing gives: any change to
// either makes it a file the cache does not know.
//
// The file is trusted for nothing. It carries a version, the stamp of the machine (and
// libraries) that wrote it and a checksum; reading it is all or nothing, so a cache that
// is cut, corrupt, hostile, old or from elsewhere reads as empty and only costs time.
//
// Layout, little-endian: "QPPROBE" and a NUL, u32 version, u64 stamp, u32 count, then per
// entry u16 key length, the key (path, NUL, type name), u64 size, u64 write time, i32
// code, f64 seconds, u32 day last asked for; then u64 FNV-1a of every byte before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/byte_view.h"

namespace formats {

struct ProbeKey {
    std::string_view path;
    std::string_view typeName;
    uint64_t size;
    uint64_t writeTime;
};

struct ProbeResult {
    // Never 0: only playable files are kept.
    int32_t format;
    // As the probe gave it, half a second added.
    double seconds;
};

class ProbeCache {
public:
    // Entries kept at most, and how many days an entry nobody asked for stays.
    static constexpr size_t kEntryLimit = 250000;
    static constexpr uint32_t kDaysKept = 120;
    // A larger file is not read at all.
    static constexpr size_t kFileLimit = 64u << 20;

    explicit ProbeCache(uint64_t stamp) : stamp_(stamp) {}

    // The result for a file as it is now; the entry counts as asked for today. False for
    // a file not known, or known at another size or time.
    bool find(const ProbeKey& key, uint32_t today, ProbeResult& out);
    // Ignored for a result that is not a playable one or a path that does not fit.
    void store(const ProbeKey& key, const ProbeResult& result, uint32_t today);

    // Replaces the entries with the file's; on any doubt the cache is left empty and
    // false is returned.
    bool read(ByteView file);
    // The file's bytes: entries not asked for in kDaysKept days are left out, and beyond
    // kEntryLimit the ones asked for longest ago.
    std::string write(uint32_t today) const;

    size_t size() const { return entries_.size(); }
    // Whether write would give other entries than the file read (or none was read).
    bool changed() const { return changed_; }

private:
    struct Entry {
        uint64_t size;
        uint64_t writeTime;
        ProbeResult result;
        uint32_t lastAsked;
    };
    static std::string keyText(const ProbeKey& key);

    uint64_t stamp_;
    std::unordered_map<std::string, Entry> entries_;
    bool changed_ = false;
};

// FNV-1a, 64 bits: the cache's checksum, and a stamp made of texts.
uint64_t fnv1a64(const void* bytes, size_t length, uint64_t hash = 14695981039346656037ull);

}  // namespace formats
