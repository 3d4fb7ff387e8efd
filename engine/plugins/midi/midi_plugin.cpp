// The MIDI plug-in: Standard MIDI Files (and RMID) rendered through a SoundFont 2 bank, for
// machines where no MIDI output can be opened. The bank is the one shipped beside the
// plug-in, or the user's own of a fixed name there, read once and shared by every stream.
// The length is the file's own play length, as the file information gives it; a seek
// rebuilds every channel's state at that point and sounds the notes held there.
#include <windows.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bass.h"
#include "common/plugin_source.h"
#include "formats/sf2.h"
#include "formats/smf.h"
#include "midi/sf2_synth.h"
#include "pcm/sample_convert.h"
#include "platform/file_reader.h"

namespace {

constexpr DWORD kMidiCtype = 0x10D00;
constexpr uint32_t kRate = 44100;
constexpr DWORD kBlock = 256;  // frames rendered between looks at the event list
// A GM file sounds many voices at once; this keeps a dense one clear of clipping.
constexpr float kMasterGain = 0.4f;
// The user's bank, then the shipped one, beside the plug-in.
const wchar_t* const kBankNames[] = {L"midi.sf2", L"TimGM6mb.sf2"};

const BASS_PLUGINFORM kFormats[] = {{kMidiCtype, "MIDI", "*.mid;*.midi;*.rmi"}};
const BASS_PLUGININFO kInfo = {0x02030000, 1, kFormats};

std::wstring pluginFolder() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&pluginFolder), &self))
        return {};
    std::vector<wchar_t> path(32768);
    DWORD n = GetModuleFileNameW(self, path.data(), DWORD(path.size()));
    if (n == 0 || n >= path.size()) return {};
    std::wstring folder(path.data(), n);
    size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

// The bank, read at the first stream; a bank that cannot be read is tried again later,
// since the user may be putting one in place.
std::shared_ptr<const formats::Sf2Bank> sharedBank() {
    static std::mutex lock;
    static std::shared_ptr<const formats::Sf2Bank> bank;
    std::lock_guard<std::mutex> guard(lock);
    if (bank) return bank;
    std::wstring folder = pluginFolder();
    if (folder.empty()) return nullptr;
    for (const wchar_t* name : kBankNames) {
        std::unique_ptr<platform::FileReader> file = platform::FileReader::open((folder + name).c_str(), FILE_SHARE_READ);
        auto read = std::make_shared<formats::Sf2Bank>();
        if (file && formats::readSf2(*file, *read)) {
            bank = std::move(read);
            return bank;
        }
    }
    return nullptr;
}

class MidiSource final : public plugin::PluginSource {
public:
    MidiSource(std::shared_ptr<const formats::Sf2Bank> bank, formats::SmfSequence sequence)
        : bank_(std::move(bank)), sequence_(std::move(sequence)), synth_(*bank_, kRate) {
        format.freq = kRate;
        format.chans = 2;
        format.ctype = kMidiCtype;
        format.origres = 16;
        format.frames = QWORD(std::llround(sequence_.info.seconds * kRate));
    }

protected:
    DWORD decode(short* out, DWORD frames) override {
        DWORD done = 0;
        while (done < frames) {
            playDueEvents();
            DWORD n = frames - done < kBlock ? frames - done : kBlock;
            if (next_ < sequence_.events.size()) {
                uint64_t due = frameOf(sequence_.events[next_]);
                if (due > position_ && due - position_ < n) n = DWORD(due - position_);
            }
            mix_.assign(size_t(n) * 2, 0.0f);
            synth_.render(mix_.data(), n);
            short* to = out + size_t(done) * 2;
            for (size_t i = 0; i < mix_.size(); ++i) to[i] = engine::floatTo16(double(mix_[i]) * kMasterGain);
            done += n;
            position_ += n;
        }
        return done;
    }

    bool moveTo(QWORD frame) override {
        synth_.reset();
        next_ = 0;
        while (next_ < sequence_.events.size() && frameOf(sequence_.events[next_]) < frame)
            synth_.replay(sequence_.events[next_++]);
        synth_.startHeldNotes();
        position_ = frame;
        return true;
    }

private:
    static uint64_t frameOf(const formats::SmfEvent& e) { return uint64_t(std::llround(e.seconds * kRate)); }

    void playDueEvents() {
        while (next_ < sequence_.events.size() && frameOf(sequence_.events[next_]) <= position_)
            synth_.play(sequence_.events[next_++]);
    }

    std::shared_ptr<const formats::Sf2Bank> bank_;
    formats::SmfSequence sequence_;
    midi::Sf2Synth synth_;
    size_t next_ = 0;
    uint64_t position_ = 0;
    std::vector<float> mix_;
};

std::unique_ptr<plugin::PluginSource> openMidi(const BASS_FILE_ACCESS& file, DWORD) {
    plugin::FileAccess access(file);
    formats::SmfSequence sequence;
    if (!formats::readSmfSequence(access, sequence) || !std::isfinite(sequence.info.seconds)) return nullptr;
    std::shared_ptr<const formats::Sf2Bank> bank = sharedBank();
    if (!bank) return nullptr;
    return std::make_unique<MidiSource>(std::move(bank), std::move(sequence));
}

void* CALLBACK open(const BASS_FILE_ACCESS* file, DWORD flags, BASS_SOURCE_FORMAT* format,
                    const BASS_SOURCE_FUNCS** funcs) {
    return plugin::openSource(openMidi, file, flags, format, funcs);
}

const BASS_PLUGIN_ENTRY kEntry = {BASS_PLUGIN_ABI, &kInfo, open};

}  // namespace

extern "C" const BASS_PLUGIN_ENTRY* WINAPI BASS_PluginEntry(void) { return &kEntry; }
