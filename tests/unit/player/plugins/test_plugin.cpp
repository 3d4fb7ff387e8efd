// An audio plug-in for the player's tests only, never shipped. Which formats it announces
// is chosen at build time (TEST_PLUGIN_FORMATS): the player's rules depend on the first
// one. Whatever it announces, it reads Standard MIDI Files, as one sine tone over the
// file's play length.
#include <cmath>
#include <cstring>
#include <new>

#include "engine/include/bass.h"
#include "formats/smf.h"

namespace {

#if TEST_PLUGIN_FORMATS == 1  // MIDI first
const BASS_PLUGINFORM forms[] = {{0x10D00, "Test MIDI", "*.mid;*.midi"}};
#elif TEST_PLUGIN_FORMATS == 2  // MIDI second
const BASS_PLUGINFORM forms[] = {{0x1F001, "Test Other", "*.tst"}, {0x10D00, "Test MIDI", "*.mid"}};
#elif TEST_PLUGIN_FORMATS == 3  // CD audio first
const BASS_PLUGINFORM forms[] = {{0x10200, "Test CD", "*.cdx;*.cdy"}, {0x1F002, "Test Disc", "*.dsc"}};
#endif

const BASS_PLUGININFO info = {0x02030000, sizeof forms / sizeof forms[0], forms};
constexpr DWORD kRate = 44100;

class FileAccessSource final : public formats::ByteSource {
public:
    explicit FileAccessSource(const BASS_FILE_ACCESS* file) : file_(file) {}
    uint64_t size() const override { return file_->size(file_->file); }
    size_t read(uint64_t offset, void* buffer, size_t length) override {
        return file_->read(file_->file, offset, buffer, DWORD(length));
    }

private:
    const BASS_FILE_ACCESS* file_;
};

struct Tone {
    uint64_t frames;
    uint64_t position;
};

DWORD CALLBACK readTone(void* source, short* buffer, DWORD frames) {
    Tone* tone = static_cast<Tone*>(source);
    DWORD n = 0;
    for (; n < frames && tone->position < tone->frames; ++n, ++tone->position) {
        const short v = short(8000 * std::sin(2 * 3.14159265358979 * 440 * double(tone->position) / kRate));
        buffer[2 * n] = buffer[2 * n + 1] = v;
    }
    return n;
}

BOOL CALLBACK seekTone(void* source, QWORD frame) {
    Tone* tone = static_cast<Tone*>(source);
    if (frame > tone->frames) return FALSE;
    tone->position = frame;
    return TRUE;
}

void CALLBACK closeTone(void* source) { delete static_cast<Tone*>(source); }

const BASS_SOURCE_FUNCS toneFuncs = {readTone, seekTone, closeTone};

void* CALLBACK openFile(const BASS_FILE_ACCESS* file, DWORD, BASS_SOURCE_FORMAT* format,
                        const BASS_SOURCE_FUNCS** funcs) {
    FileAccessSource source(file);
    formats::SmfInfo smf;
    if (!formats::readSmf(source, smf) || smf.seconds <= 0) return nullptr;
    Tone* tone = new (std::nothrow) Tone{uint64_t(smf.seconds * kRate), 0};
    if (!tone) return nullptr;
    *format = {kRate, 2, 0x10D00, 16, tone->frames};
    *funcs = &toneFuncs;
    return tone;
}

const BASS_PLUGIN_ENTRY entry = {BASS_PLUGIN_ABI, &info, openFile};

}  // namespace

extern "C" const BASS_PLUGIN_ENTRY* WINAPI BASS_PluginEntry(void) { return &entry; }
