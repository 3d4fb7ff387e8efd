#include "formats/smf.h"

#include <algorithm>
#include <vector>

#include "formats/riff.h"

namespace formats {

namespace {

// MIDI files are small; a larger one is read this far.
constexpr size_t kMaxFile = 16 << 20;
constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note (120 BPM)

struct TempoChange {
    uint64_t tick;
    uint32_t tempo;
};

bool readVarLength(ByteView track, size_t& at, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t byte = 0;
        if (!track.u8(at++, byte)) return false;
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Walks one track's events; returns the tick of the last whole event. A broken event
// ends the track there.
uint64_t walkTrack(ByteView track, std::vector<TempoChange>& tempos) {
    uint64_t tick = 0, lastTick = 0;
    size_t at = 0;
    uint8_t running = 0;
    while (at < track.size()) {
        uint32_t delta = 0;
        if (!readVarLength(track, at, delta)) break;
        tick += delta;
        uint8_t status = 0;
        if (!track.u8(at, status)) break;
        if (status & 0x80) {
            ++at;
        } else if (running) {
            status = running;  // running status: the byte is already data
        } else {
            break;
        }
        if (status == 0xFF) {
            uint8_t type = 0;
            uint32_t length = 0;
            if (!track.u8(at++, type) || !readVarLength(track, at, length) || !track.has(at, length)) break;
            if (type == 0x51 && length >= 3) {
                uint32_t tempo = 0;
                track.u24be(at, tempo);
                tempos.push_back({tick, tempo});
            }
            at += length;
            lastTick = tick;
            if (type == 0x2F) break;  // end of track
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t length = 0;
            if (!readVarLength(track, at, length) || !track.has(at, length)) break;
            at += length;
            lastTick = tick;
        } else if (status >= 0xF0) {
            break;  // system common and real-time messages do not belong in a file
        } else {
            running = status;
            size_t dataBytes = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change, channel pressure
            if (!track.has(at, dataBytes)) break;
            at += dataBytes;
            lastTick = tick;
        }
    }
    return lastTick;
}

// Seconds from tick 0 to endTick with the tempo changes (sorted by tick) in force.
double secondsThroughTempoMap(const std::vector<TempoChange>& tempos, uint64_t endTick,
                              uint16_t ticksPerQuarter) {
    double microseconds = 0;
    uint64_t tick = 0;
    uint32_t tempo = kDefaultTempo;
    for (const TempoChange& change : tempos) {
        if (change.tick >= endTick) break;
        microseconds += double(change.tick - tick) * tempo;
        tick = change.tick;
        tempo = change.tempo;
    }
    microseconds += double(endTick - tick) * tempo;
    return microseconds / ticksPerQuarter / 1e6;
}

double smpteTicksPerSecond(uint16_t division) {
    int framesPerSecond = -int(int8_t(division >> 8));
    double rate = framesPerSecond == 29 ? 30000.0 / 1001 : framesPerSecond;
    return rate * (division & 0xFF);
}

// The range of the file that holds the MIDI data: all of it, or an RMID's data chunk.
bool locateMidi(ByteSource& file, FileSpan& span) {
    uint8_t head[12];
    size_t got = file.read(0, head, 12);
    ByteView view(head, got);
    if (view.startsWith(0, "MThd")) {
        span = {0, file.size()};
        return true;
    }
    RiffLayout riff;
    if (view.startsWith(0, "RIFF") && view.startsWith(8, "RMID") && readRiffLayout(file, riff) && riff.hasData) {
        span = riff.data;
        return true;
    }
    return false;
}

}  // namespace

bool probeSmf(ByteView head) {
    return head.startsWith(0, "MThd") || (head.startsWith(0, "RIFF") && head.startsWith(8, "RMID"));
}

bool readSmf(ByteSource& file, SmfInfo& out) {
    out = SmfInfo();
    FileSpan span;
    if (!locateMidi(file, span)) return false;
    std::vector<uint8_t> buffer;
    ByteView bytes = readSpan(file, span, kMaxFile, buffer);
    uint32_t headerLength = 0;
    if (!bytes.startsWith(0, "MThd") || !bytes.u32be(4, headerLength) || headerLength < 6 ||
        !bytes.u16be(8, out.format) || !bytes.u16be(10, out.declaredTracks) || !bytes.u16be(12, out.division))
        return false;

    std::vector<TempoChange> tempos;
    std::vector<TempoChange> trackTempos;
    double sequentialSeconds = 0;
    bool smpte = out.division & 0x8000;
    if (headerLength > bytes.size()) return false;
    size_t at = 8 + size_t(headerLength);
    while (bytes.has(at, 8)) {
        uint32_t length = 0;
        bytes.u32be(at + 4, length);
        ByteView body = bytes.sub(at + 8, length);
        bool isTrack = bytes.startsWith(at, "MTrk");
        at += 8 + body.size();
        if (!isTrack) continue;
        ++out.tracksRead;
        if (out.format == 2) {
            // Each track is a sequence of its own with its own tempo; they play in turn.
            trackTempos.clear();
            uint64_t end = walkTrack(body, trackTempos);
            out.endTick += end;
            out.tempoChanges += uint32_t(trackTempos.size());
            if (!smpte && out.division)
                sequentialSeconds += secondsThroughTempoMap(trackTempos, end, out.division);
        } else {
            out.endTick = std::max(out.endTick, walkTrack(body, tempos));
        }
    }

    if (smpte) {
        double rate = smpteTicksPerSecond(out.division);
        out.seconds = rate > 0 ? double(out.endTick) / rate : 0;
    } else if (out.format == 2) {
        out.seconds = sequentialSeconds;
    } else if (out.division) {
        out.tempoChanges = uint32_t(tempos.size());
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        out.seconds = secondsThroughTempoMap(tempos, out.endTick, out.division);
    }
    return true;
}

}  // namespace formats
