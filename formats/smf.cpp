#include "formats/smf.h"

#include <algorithm>
#include <cstring>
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

// Walks one track's events, handing each whole one to visit(tick, status, bytes) (the data
// bytes of a channel message, the body of a meta event or a SysEx) and meta events'
// types as visitMeta(tick, type, bytes). Returns the tick of the last whole event. A broken
// event ends the track there.
template <typename Visit, typename VisitMeta>
uint64_t walkTrack(ByteView track, Visit visit, VisitMeta visitMeta) {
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
            visitMeta(tick, type, track.sub(at, length));
            at += length;
            lastTick = tick;
            if (type == 0x2F) break;  // end of track
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t length = 0;
            if (!readVarLength(track, at, length) || !track.has(at, length)) break;
            visit(tick, status, track.sub(at, length));
            at += length;
            lastTick = tick;
        } else if (status >= 0xF0) {
            break;  // system common and real-time messages do not belong in a file
        } else {
            running = status;
            size_t dataBytes = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change, channel pressure
            if (!track.has(at, dataBytes)) break;
            visit(tick, status, track.sub(at, dataBytes));
            at += dataBytes;
            lastTick = tick;
        }
    }
    return lastTick;
}

void noEvent(uint64_t, uint8_t, ByteView) {}

// The tempo changes of a track, as walkTrack's meta visitor.
struct TempoCollector {
    std::vector<TempoChange>& tempos;
    void operator()(uint64_t tick, uint8_t type, ByteView body) const {
        uint32_t tempo = 0;
        if (type == 0x51 && body.u24be(0, tempo)) tempos.push_back({tick, tempo});
    }
};

uint64_t walkTrack(ByteView track, std::vector<TempoChange>& tempos) {
    return walkTrack(track, noEvent, TempoCollector{tempos});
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

namespace {

// The file's MIDI bytes and header; false when there is no valid MThd.
bool readHeader(ByteSource& file, std::vector<uint8_t>& buffer, ByteView& bytes, SmfInfo& out, size_t& firstChunk) {
    out = SmfInfo();
    FileSpan span;
    if (!locateMidi(file, span)) return false;
    bytes = readSpan(file, span, kMaxFile, buffer);
    uint32_t headerLength = 0;
    if (!bytes.startsWith(0, "MThd") || !bytes.u32be(4, headerLength) || headerLength < 6 ||
        !bytes.u16be(8, out.format) || !bytes.u16be(10, out.declaredTracks) || !bytes.u16be(12, out.division) ||
        headerLength > bytes.size())
        return false;
    firstChunk = 8 + size_t(headerLength);
    return true;
}

// Calls visit(body) for each MTrk chunk's body from at on.
template <typename Visit>
void forEachTrack(ByteView bytes, size_t at, Visit visit) {
    while (bytes.has(at, 8)) {
        uint32_t length = 0;
        bytes.u32be(at + 4, length);
        ByteView body = bytes.sub(at + 8, length);
        bool isTrack = bytes.startsWith(at, "MTrk");
        at += 8 + body.size();
        if (isTrack) visit(body);
    }
}

SmfSystemReset resetOf(ByteView body) {
    // The bodies after F0, with the device id left out where it sits.
    if (body.size() >= 4 && body.data()[0] == 0x7E && body.data()[2] == 0x09 &&
        (body.data()[3] == 0x01 || body.data()[3] == 0x03))
        return SmfSystemReset::generalMidi;
    static const uint8_t roland[] = {0x42, 0x12, 0x40, 0x00, 0x7F, 0x00};
    if (body.size() >= 8 && body.data()[0] == 0x41 && std::memcmp(body.data() + 2, roland, sizeof roland) == 0)
        return SmfSystemReset::roland;
    static const uint8_t yamaha[] = {0x4C, 0x00, 0x00, 0x7E, 0x00};
    if (body.size() >= 7 && body.data()[0] == 0x43 && (body.data()[1] & 0xF0) == 0x10 &&
        std::memcmp(body.data() + 2, yamaha, sizeof yamaha) == 0)
        return SmfSystemReset::yamaha;
    return SmfSystemReset::none;
}

struct TickedEvent {
    uint64_t tick;
    SmfEvent event;
};

// A track's events, as walkTrack's visitor, up to the cap of the whole file.
struct EventCollector {
    std::vector<TickedEvent>& events;
    void operator()(uint64_t tick, uint8_t status, ByteView bytes) const {
        if (events.size() >= kMaxSmfEvents) return;
        SmfEvent e;
        if (status == 0xF0) {
            SmfSystemReset reset = resetOf(bytes);
            if (reset == SmfSystemReset::none) return;
            e.status = 0xF0;
            e.data1 = uint8_t(reset);
        } else if (status == 0xF7) {
            return;  // a continued or escaped message: nothing a synthesiser acts on
        } else {
            e.status = status;
            bytes.u8(0, e.data1);
            bytes.u8(1, e.data2);
            e.data1 &= 0x7F;
            e.data2 &= 0x7F;
        }
        events.push_back({tick, e});
    }
};

// Gives each event (sorted by tick) its time through the tempo map (sorted by tick).
void timeEvents(std::vector<TickedEvent>& events, const std::vector<TempoChange>& tempos, uint16_t ticksPerQuarter,
                double offset) {
    size_t next = 0;
    uint64_t tick = 0;
    uint32_t tempo = kDefaultTempo;
    double microseconds = 0;
    for (TickedEvent& e : events) {
        while (next < tempos.size() && tempos[next].tick <= e.tick) {
            microseconds += double(tempos[next].tick - tick) * tempo;
            tick = tempos[next].tick;
            tempo = tempos[next].tempo;
            ++next;
        }
        e.event.seconds = offset + (microseconds + double(e.tick - tick) * tempo) / ticksPerQuarter / 1e6;
    }
}

bool byTick(const TickedEvent& a, const TickedEvent& b) { return a.tick < b.tick; }
bool tempoByTick(const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; }

}  // namespace

bool readSmf(ByteSource& file, SmfInfo& out) {
    std::vector<uint8_t> buffer;
    ByteView bytes;
    size_t at = 0;
    if (!readHeader(file, buffer, bytes, out, at)) return false;

    std::vector<TempoChange> tempos;
    std::vector<TempoChange> trackTempos;
    double sequentialSeconds = 0;
    bool smpte = out.division & 0x8000;
    forEachTrack(bytes, at, [&](ByteView body) {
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
    });

    if (smpte) {
        double rate = smpteTicksPerSecond(out.division);
        out.seconds = rate > 0 ? double(out.endTick) / rate : 0;
    } else if (out.format == 2) {
        out.seconds = sequentialSeconds;
    } else if (out.division) {
        out.tempoChanges = uint32_t(tempos.size());
        std::stable_sort(tempos.begin(), tempos.end(), tempoByTick);
        out.seconds = secondsThroughTempoMap(tempos, out.endTick, out.division);
    }
    return true;
}

bool readSmfSequence(ByteSource& file, SmfSequence& out) {
    out.events.clear();
    if (!readSmf(file, out.info)) return false;
    std::vector<uint8_t> buffer;
    ByteView bytes;
    size_t at = 0;
    SmfInfo header;
    if (!readHeader(file, buffer, bytes, header, at) || header.division == 0) return false;
    bool smpte = header.division & 0x8000;
    double smpteRate = smpte ? smpteTicksPerSecond(header.division) : 0;
    if (smpte && !(smpteRate > 0)) return false;

    std::vector<TickedEvent> all, track;
    std::vector<TempoChange> tempos;
    double offset = 0;
    forEachTrack(bytes, at, [&](ByteView body) {
        track.clear();
        if (header.format != 2) {
            // One tempo map for all the tracks, merged below.
            walkTrack(body, EventCollector{all}, TempoCollector{tempos});
            return;
        }
        std::vector<TempoChange> own;
        uint64_t end = walkTrack(body, EventCollector{track}, TempoCollector{own});
        if (smpte) {
            for (TickedEvent& e : track) e.event.seconds = offset + double(e.tick) / smpteRate;
            offset += double(end) / smpteRate;
        } else {
            std::stable_sort(own.begin(), own.end(), tempoByTick);
            timeEvents(track, own, header.division, offset);
            offset += secondsThroughTempoMap(own, end, header.division);
        }
        all.insert(all.end(), track.begin(), track.end());
    });
    if (header.format != 2) {
        // Tracks were appended in file order, so events of one tick keep that order.
        std::stable_sort(all.begin(), all.end(), byTick);
        if (smpte) {
            for (TickedEvent& e : all) e.event.seconds = double(e.tick) / smpteRate;
        } else {
            std::stable_sort(tempos.begin(), tempos.end(), tempoByTick);
            timeEvents(all, tempos, header.division, 0);
        }
    }
    out.events.reserve(all.size());
    for (const TickedEvent& e : all) out.events.push_back(e.event);
    return true;
}

}  // namespace formats
