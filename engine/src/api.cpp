// The library's calls: argument checks, then the engine, the readers or the plug-ins, all
// behind the entry barrier.
#include "bass.h"

#include "formats/sample_limits.h"
#include "platform/entry_barrier.h"
#include "src/all_bits.h"
#include "src/engine.h"
#include "src/error.h"
#include "src/file_source.h"
#include "src/music_decoder.h"
#include "src/source_decoder.h"
#include "src/stream_readers.h"

using engine::Engine;
using engine::fail;
using engine::setError;

namespace {

// A stream keeps these flags. Other bits are dropped without an error before the readers or the
// channel see them, so BASS_ChannelGetInfo doesn't report them either.
constexpr DWORD kStreamFlags = BASS_STREAM_DECODE | BASS_STREAM_PRESCAN | BASS_UNICODE;
constexpr DWORD kMusicFlags = BASS_STREAM_DECODE | BASS_MUSIC_PRESCAN | BASS_UNICODE | BASS_SAMPLE_LOOP |
                              BASS_MUSIC_RAMP | BASS_MUSIC_RAMPS | BASS_MUSIC_SURROUND;

// The barrier gets this as its report of a caught exception: running out of memory becomes
// BASS_ERROR_MEM, any other throw BASS_ERROR_UNKNOWN.
void reportThrow(bool outOfMemory) { setError(outOfMemory ? BASS_ERROR_MEM : BASS_ERROR_UNKNOWN); }

// Runs work behind the barrier, with failure as the value for a call that throws. It must be the
// value the call uses for its other errors: FALSE or 0 for flags and handles, all bits where 0 is
// a valid position or length. T is spelled out where the literal or the lambda has another type,
// as with a bool returned as BOOL.
template <class T, class Work>
T guarded(T failure, Work&& work) {
    return entryBarrier(failure, std::forward<Work>(work), reportThrow);
}

}  // namespace

extern "C" {

// These two only give a value: nothing in them can throw.
DWORD WINAPI BASS_GetVersion(void) { return DWORD(BASSVERSION) << 16; }

int WINAPI BASS_ErrorGetCode(void) { return engine::lastError(); }

// The third and last arguments are ignored. Device -1 is the default one, 0 the silent one, and 1
// and up are numbered devices.
BOOL WINAPI BASS_Init(int device, DWORD freq, DWORD, HWND win, const GUID*) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().init(device, freq, win); });
}

BOOL WINAPI BASS_Free(void) {
    return guarded<BOOL>(FALSE, [] { return Engine::instance().free(); });
}

const char* WINAPI BASS_GetDeviceDescription(DWORD device) {
    return guarded<const char*>(nullptr, [&]() -> const char* {
        const char* name = engine::waveOutDeviceName(device);
        if (!name) return fail(BASS_ERROR_DEVICE, nullptr);
        setError(BASS_OK);
        return name;
    });
}

// FALSE also means that the library is not initialized, and the error code stays as it was, so the
// two cases can't be told apart here.
BOOL WINAPI BASS_OutputLost(void) {
    return guarded<BOOL>(FALSE, [] { return Engine::instance().outputLost(); });
}

BOOL WINAPI BASS_SetOutputDevice(int device) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().changeDevice(device); });
}

// This works before BASS_Init too, but BASS_Init puts the volume scale back to 100, so a scale of
// the caller's own has to be set after it.
BOOL WINAPI BASS_SetConfig(DWORD option, DWORD value) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().setConfig(option, value); });
}

BOOL WINAPI BASS_SetVolume(DWORD volume) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().setVolume(volume); });
}

HPLUGIN WINAPI BASS_PluginLoad(const char* file, DWORD) {
    return guarded<HPLUGIN>(0, [&] { return Engine::instance().plugins().load(file); });
}

// A handle of 0 stands for every plug-in: the engine then frees the channels of all of them first.
BOOL WINAPI BASS_PluginFree(HPLUGIN handle) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().freePlugin(handle); });
}

const BASS_PLUGININFO* WINAPI BASS_PluginGetInfo(HPLUGIN handle) {
    return guarded<const BASS_PLUGININFO*>(nullptr, [&]() -> const BASS_PLUGININFO* {
        const BASS_PLUGININFO* info = Engine::instance().plugins().info(handle);
        if (!info) return fail(BASS_ERROR_HANDLE, nullptr);
        setError(BASS_OK);
        return info;
    });
}

HSTREAM WINAPI BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags) {
    return guarded<HSTREAM>(0, [&]() -> HSTREAM {
        Engine& engine = Engine::instance();
        if (!engine.initialized()) return fail(BASS_ERROR_INIT, 0);
        DWORD used = flags & kStreamFlags;
        engine::SourcePtr source = engine::openSource(mem != FALSE, file, offset, length, (used & BASS_UNICODE) != 0);
        // No fail here: the error code stays as openSource left it.
        if (!source) return 0;
        HPLUGIN plugin = 0;
        // The built-in readers are tried before the plug-ins. Both get the source pointer by
        // reference, so a reader that declines must leave it in place for the next one. The
        // plug-in's handle is kept with the channel, so that freeing the plug-in finds it.
        std::unique_ptr<engine::Decoder> decoder = engine::openStream(source, used);
        if (!decoder) decoder = engine.plugins().open(source, used, plugin);
        if (!decoder) return fail(BASS_ERROR_FILEFORM, 0);
        return engine.addChannel(std::move(decoder), used, false, plugin);
    });
}

BOOL WINAPI BASS_StreamFree(HSTREAM handle) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().freeChannel(handle, false); });
}

HMUSIC WINAPI BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD freq) {
    return guarded<HMUSIC>(0, [&]() -> HMUSIC {
        Engine& engine = Engine::instance();
        if (!engine.initialized()) return fail(BASS_ERROR_INIT, 0);
        // A freq of 0 takes the rate given to BASS_Init. The limits below are the same as
        // BASS_Init's, and matter for a rate the caller chose.
        DWORD rate = freq ? freq : engine.initRate();
        if (rate < 1000 || rate > formats::kMaxSampleRate) return fail(BASS_ERROR_ILLPARAM, 0);
        DWORD used = flags & kMusicFlags;
        engine::SourcePtr source = engine::openSource(mem != FALSE, file, offset, length, (used & BASS_UNICODE) != 0);
        if (!source) return 0;
        // The size is checked before openMusic reads the module, so an oversized file is refused
        // early.
        if (source->size() > engine::kMaxModuleBytes) return fail(BASS_ERROR_MEM, 0);
        // Unlike the stream readers, this gets the source itself and not its pointer, so a music
        // decoder can't take the source over.
        std::unique_ptr<engine::Decoder> decoder = engine::openMusic(*source, rate, used);
        if (!decoder) return fail(BASS_ERROR_FILEFORM, 0);
        // The true marks a music: BASS_MusicFree takes this handle and BASS_StreamFree refuses it.
        return engine.addChannel(std::move(decoder), used, true, 0);
    });
}

BOOL WINAPI BASS_MusicFree(HMUSIC handle) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().freeChannel(handle, true); });
}

// Takes over the caller's source: once funcs has a close, a failure in the checks here closes it,
// and the caller must not close it again.
HSTREAM WINAPI BASS_StreamCreateSource(void* source, const BASS_SOURCE_FUNCS* funcs,
                                       const BASS_SOURCE_FORMAT* format, DWORD flags) {
    return guarded<HSTREAM>(0, [&]() -> HSTREAM {
        // Without a close function the source can't be disposed of, so this is refused before
        // taking it over.
        if (!funcs || !funcs->close) return fail(BASS_ERROR_ILLPARAM, 0);
        Engine& engine = Engine::instance();
        if (!format || !engine.initialized()) {
            funcs->close(source);
            // The error is set after close has run, so nothing that close does can replace the
            // code.
            return fail(format ? BASS_ERROR_INIT : BASS_ERROR_ILLPARAM, 0);
        }
        std::unique_ptr<engine::Decoder> decoder = engine::makeSourceDecoder(source, funcs, *format);
        if (!decoder) return fail(BASS_ERROR_FORMAT, 0);
        return engine.addChannel(std::move(decoder), flags & BASS_STREAM_DECODE, false, 0);
    });
}

BOOL WINAPI BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!info) return fail(BASS_ERROR_ILLPARAM, FALSE);
        return Engine::instance().channelInfo(handle, *info);
    });
}

QWORD WINAPI BASS_ChannelGetLength(DWORD handle) {
    return guarded(kAllBits<QWORD>, [&] { return Engine::instance().length(handle); });
}

float WINAPI BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos) {
    return guarded(-1.f, [&] { return Engine::instance().bytesToSeconds(handle, pos); });
}

QWORD WINAPI BASS_ChannelSeconds2Bytes(DWORD handle, float pos) {
    return guarded(kAllBits<QWORD>, [&] { return Engine::instance().secondsToBytes(handle, pos); });
}

QWORD WINAPI BASS_ChannelGetPosition(DWORD handle) {
    return guarded(kAllBits<QWORD>, [&] { return Engine::instance().position(handle); });
}

BOOL WINAPI BASS_ChannelSetPosition(DWORD handle, QWORD pos) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().setPosition(handle, pos); });
}

BOOL WINAPI BASS_ChannelSetRange(DWORD handle, QWORD start, QWORD end) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().setRange(handle, start, end); });
}

// The QWORD parameter is ignored: end syncs are the one type accepted, and they need no position.
HSYNC WINAPI BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD, SYNCPROC* proc, DWORD user) {
    return guarded<HSYNC>(0, [&] { return Engine::instance().setSync(handle, type, proc, user); });
}

BOOL WINAPI BASS_ChannelRemoveSync(DWORD handle, HSYNC sync) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().removeSync(handle, sync); });
}

// Any nonzero restart counts as true.
BOOL WINAPI BASS_ChannelPlay(DWORD handle, BOOL restart) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().play(handle, restart != FALSE); });
}

BOOL WINAPI BASS_ChannelPause(DWORD handle) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().pause(handle); });
}

BOOL WINAPI BASS_ChannelStop(DWORD handle) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().stop(handle); });
}

// A bad handle and a stopped channel both give BASS_ACTIVE_STOPPED; the error code tells them
// apart, BASS_ERROR_HANDLE against BASS_OK.
DWORD WINAPI BASS_ChannelIsActive(DWORD handle) {
    return guarded<DWORD>(BASS_ACTIVE_STOPPED, [&] { return Engine::instance().isActive(handle); });
}

BOOL WINAPI BASS_ChannelPlayAfter(DWORD handle, DWORD previous) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().playAfter(handle, previous); });
}

BOOL WINAPI BASS_ChannelSetGain(DWORD handle, float gain) {
    return guarded<BOOL>(FALSE, [&] { return Engine::instance().setGain(handle, gain); });
}

// Failure is all bits, as 0 is a valid answer when length is shorter than one frame.
DWORD WINAPI BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
    return guarded(kAllBits<DWORD>, [&] { return Engine::instance().getData(handle, buffer, length); });
}

}  // extern "C"
