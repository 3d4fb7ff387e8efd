/*
 * Turns a source and a seed into one damaged copy: one to three edits of six kinds, applied in
 * turn to the same buffer, each adding its words to the description. The structure is read anew
 * whenever an edit needs it, since the edit before may have moved or broken the units. Every
 * choice draws on one generator, so a draw added, dropped or moved changes the files that existing
 * seeds give.
 */
#include "tests/hostile/media_mutator.h"

#include <algorithm>
#include <random>
#include <vector>

#include "tests/hostile/media_structure.h"

namespace {

class Mutator {
public:
    Mutator(const std::string& source, uint32_t seed) : bytes_(source), random_(seed) {}

    MutatedMedia run() {
        const int steps = 1 + int(below(3));
        // A cut can leave nothing, and the steps need at least one byte to index or to count back
        // from.
        for (int i = 0; i < steps && !bytes_.empty(); ++i) step();
        // Most damage inside an Ogg page only makes the page vanish, and inside a WavPack
        // block makes it silent; with their checks made right again it reaches the decoder.
        if (below(2) && refreshChecks(bytes_)) note("checks refreshed");
        return {bytes_, description_};
    }

private:
    // From 0 to n - 1; an n of 0 gives 0 without a draw, where the remainder would divide by zero.
    size_t below(size_t n) { return n ? size_t(random_() % n) : 0; }

    // Mostly near the start, where the headers are.
    size_t position() { return below(2) ? below(std::min<size_t>(bytes_.size(), 4096)) : below(bytes_.size()); }

    void note(const std::string& what) { description_ += (description_.empty() ? "" : "; ") + what; }

    // A unit of the structure, or a plain span when the file has none.
    Unit pick() {
        std::vector<Unit> units = unitsOf(bytes_);
        // One pick in four is a plain span even where there are units, so damage also crosses
        // their borders.
        if (!units.empty() && below(4) != 0) return units[below(units.size())];
        size_t at = position();
        Unit span;
        span.offset = at;
        span.size = std::min(bytes_.size() - at, 1 + below(4096));
        return span;
    }

    void step() {
        switch (below(6)) {
        case 0: flipBits(); break;
        case 1: truncate(); break;
        case 2: insertChunk(); break;
        case 3: repeatChunk(); break;
        case 4: lieAboutSize(); break;
        default: overwriteField(); break;
        }
    }

    void flipBits() {
        size_t count = 1 + below(16);
        // The same bit can come up twice and flip back, so the count noted is of flips, not of
        // changed bits.
        for (size_t i = 0; i < count; ++i) bytes_[position()] ^= char(1u << below(8));
        note("flip " + std::to_string(count) + " bits");
    }

    // Inside the fields of a unit or at its start, anywhere, or near the end.
    void truncate() {
        size_t keep;
        switch (below(3)) {
        case 0: {
            Unit unit = pick();
            keep = unit.offset + below(std::max<size_t>(unit.header, 1));
            break;
        }
        case 1: keep = below(bytes_.size()); break;
        // Loses 1 to 64 bytes: 1000 bytes become 936 to 999.
        default: keep = bytes_.size() - 1 - below(std::min<size_t>(bytes_.size(), 64)); break;
        }
        bytes_.resize(std::min(keep, bytes_.size()));
        note("cut at " + std::to_string(keep));
    }

    void insertChunk() {
        Unit unit = pick();
        std::string chunk = bytes_.substr(unit.offset, unit.size);
        Unit where = pick();
        size_t at = below(2) ? where.offset : std::min(bytes_.size(), where.offset + where.size);
        bytes_.insert(at, chunk);
        note("insert " + std::to_string(chunk.size()) + " bytes from " + std::to_string(unit.offset) + " at " +
             std::to_string(at));
    }

    void repeatChunk() {
        Unit unit = pick();
        std::string chunk = bytes_.substr(unit.offset, unit.size);
        // Mostly 1 to 4 extra copies, but one time in four up to 200.
        size_t times = 1 + (below(4) ? below(4) : below(200));
        // Keeps a long run from adding over 8 MiB: 100 copies of 100,000 bytes become one.
        if (chunk.size() * times > (8u << 20)) times = 1;
        for (size_t i = 0; i < times; ++i) bytes_.insert(unit.offset, chunk);
        note("repeat " + std::to_string(chunk.size()) + " bytes at " + std::to_string(unit.offset) + " x" +
             std::to_string(times + 1));
    }

    uint32_t lie(uint32_t truth) {
        switch (below(9)) {
        case 0: return 0;
        case 1: return 1;
        case 2: return truth - 1;
        case 3: return truth + 1;
        case 4: return truth * 2;
        case 5: return 0x7FFFFFFF;
        case 6: return 0xFFFFFFFF;
        case 7: return 0x80000000;
        default: return uint32_t(random_());
        }
    }

    void lieAboutSize() {
        std::vector<Unit> units = unitsOf(bytes_);
        units.erase(std::remove_if(units.begin(), units.end(), [](const Unit& u) { return u.coding == SizeCoding::none; }),
                    units.end());
        if (units.empty()) return overwriteField();
        Unit unit = units[below(units.size())];
        // Writes the low n bytes of v and stops at the buffer's end; 0x80000000 in three bytes
        // comes out as 0.
        auto put = [&](size_t at, int n, uint32_t v, bool bigEndian) {
            for (int i = 0; i < n && at + i < bytes_.size(); ++i)
                bytes_[at + i] = char(v >> (8 * (bigEndian ? n - 1 - i : i)));
        };
        // The truth here is the unit's whole size, header included, not what its field holds: a
        // RIFF chunk of 16 data bytes counts as 24, so even one less, 23, overstates it.
        uint32_t value = lie(uint32_t(unit.size));
        switch (unit.coding) {
        case SizeCoding::le32: put(unit.sizeField, 4, value, false); break;
        case SizeCoding::be32: put(unit.sizeField, 4, value, true); break;
        case SizeCoding::be24: put(unit.sizeField, 3, value, true); break;
        case SizeCoding::syncsafe32:
            // Seven bits to a byte with the top bit clear: 300 becomes 00 00 02 2C.
            put(unit.sizeField, 4, (value & 0x7F) | (value << 1 & 0x7F00) | (value << 2 & 0x7F0000) | (value << 3 & 0x7F000000), true);
            break;
        case SizeCoding::lacing: {
            // The segment count or one lacing value.
            uint8_t segments = uint8_t(bytes_[unit.sizeField - 1]);
            size_t at = below(3) == 0 || segments == 0 ? unit.sizeField - 1 : unit.sizeField + below(segments);
            put(at, 1, value, false);
            break;
        }
        case SizeCoding::none: break;
        }
        note("size at " + std::to_string(unit.sizeField) + " := " + std::to_string(value));
    }

    // A count or a length among a unit's fields, or in the first bytes, where a format
    // without units (a module) has its header.
    void overwriteField() {
        Unit unit = pick();
        size_t at = unit.header && below(2) ? unit.offset + below(unit.header) : below(std::min<size_t>(bytes_.size(), 2048));
        int width = 1 << below(3);
        // Around 0x100 the near lies, 0xFF and 0x101, straddle the limit of one byte.
        uint32_t value = lie(0x100);
        for (int i = 0; i < width && at + i < bytes_.size(); ++i) bytes_[at + i] = char(value >> (8 * i));
        note("field at " + std::to_string(at) + " := " + std::to_string(value));
    }

    std::string bytes_;
    // The standard fixes this generator's output for a seed, which it does not do for the
    // library's distributions; below() takes a plain remainder, so a seed's draws don't hang on
    // the library.
    std::mt19937 random_;
    std::string description_;
};

}  // namespace

MutatedMedia mutateMedia(const std::string& source, uint32_t seed) { return Mutator(source, seed).run(); }
