/*
 * Adapts C++ decoder objects to the callback table the library calls. openSource hands out the
 * object as a bare pointer together with kFuncs, whose callbacks cast it back and finally delete
 * it. PluginSource counts frames and keeps reads within the declared length, while decode, rewind
 * and moveTo do the format's work.
 */
#include "common/plugin_source.h"

#include <cstdint>
#include <cstdio>

#include "platform/entry_barrier.h"
#include "src/all_bits.h"

namespace plugin {

namespace {

DWORD CALLBACK readSource(void* source, short* out, DWORD frames) {
    return entryBarrier(DWORD(0), [&] { return static_cast<PluginSource*>(source)->read(out, frames); });
}

BOOL CALLBACK seekSource(void* source, QWORD frame) {
    return entryBarrier<BOOL>(FALSE, [&] { return static_cast<PluginSource*>(source)->seek(frame) ? TRUE : FALSE; });
}

void CALLBACK closeSource(void* source) { delete static_cast<PluginSource*>(source); }

const BASS_SOURCE_FUNCS kFuncs = {readSource, seekSource, closeSource};

}  // namespace

size_t FileAccess::read(uint64_t offset, void* buffer, size_t length) {
    // The library's read takes 32-bit lengths.
    size_t done = 0;
    while (done < length) {
        // A request of 2.5 MiB goes out as 1, 1 and 0.5 MiB; a short answer ends the loop, so
        // callers must check the returned count.
        DWORD ask = length - done > 0x100000 ? 0x100000 : DWORD(length - done);
        DWORD got = access_.read(access_.file, offset + done, static_cast<char*>(buffer) + done, ask);
        done += got;
        if (got < ask) break;
    }
    return done;
}

size_t FileCursor::read(void* buffer, size_t length) {
    size_t got = file_.read(position_, buffer, length);
    position_ += got;
    return got;
}

bool FileCursor::seek(int64_t offset, int whence) {
    int64_t base = whence == SEEK_CUR ? int64_t(position_) : whence == SEEK_END ? int64_t(size()) : 0;
    // Both limits are checked before adding, so the sum can neither fall below zero nor overflow.
    // A refused seek leaves the position alone; a target past the end is accepted.
    if (offset < -base || offset > INT64_MAX - base) return false;
    position_ = uint64_t(base + offset);
    return true;
}

DWORD PluginSource::read(short* out, DWORD frames) {
    // With 1000 frames declared and 900 delivered, a request for 512 shrinks to 100; at the end it
    // becomes 0 and decode is not called.
    if (format.frames != kAllBits<QWORD> && frames > format.frames - position_)
        frames = DWORD(format.frames - position_);
    DWORD done = frames ? decode(out, frames) : 0;
    if (done > frames) done = frames;
    position_ += done;
    return done;
}

bool PluginSource::seek(QWORD frame) {
    if (format.frames != kAllBits<QWORD> && frame > format.frames) return false;
    // The very end is where reads stop anyway; decoders cannot all seek there.
    if (frame != format.frames && !(frame == 0 ? rewind() : moveTo(frame))) return false;
    // Set only after the decoder has moved. At the very end the decoder stays where it was, and
    // this count alone stops further reads.
    position_ = frame;
    return true;
}

void* openSource(OpenSource open, const BASS_FILE_ACCESS* file, DWORD flags, BASS_SOURCE_FORMAT* format,
                 const BASS_SOURCE_FUNCS** funcs) {
    return entryBarrier<void*>(nullptr, [&]() -> void* {
        if (!file || !format || !funcs) return nullptr;
        std::unique_ptr<PluginSource> source = open(*file, flags);
        if (!source) return nullptr;
        *format = source->format;
        *funcs = &kFuncs;
        // Ownership passes to the caller here; closeSource is what deletes the object later.
        return source.release();
    });
}

}  // namespace plugin
