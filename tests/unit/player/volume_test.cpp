// The volume where it is heard: the audio library's output, through a test device of
// the library linked in here, and the system mixer's speaker control, through its call
// table, over mixer devices the test makes up. And the output device lost while a track
// plays, as the status band shows it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "engine/include/bass.h"
#include "player/mixer_calls.h"
#include "player/output_devices.h"
#include "player_harness.h"
#include "tests/unit/engine/test_device.h"

namespace {

// ---- mixer devices of the test's own -------------------------------------------------

struct FakeMixerDevice {
    // Each flag set to false makes one step of the player's search fail: capabilities, opening,
    // speaker line, volume control. The defaults describe a device that passes them all.
    bool caps = true;
    bool opens = true;
    bool speakers = true;
    bool volumeControl = true;
    DWORD channels = 2;
    // A uniform control takes a single value for all its channels, whatever their number.
    bool uniform = false;
    DWORD controlId = 7;
};

// One fakeSetDetails call as it arrived. The values are copied out, since paDetails points to
// memory of the caller that need not outlive the call.
struct ControlSet {
    UINT device;
    DWORD controlId;
    DWORD cbDetails;
    DWORD flags;
    std::vector<DWORD> values;
};

struct FakeMixer {
    std::vector<FakeMixerDevice> devices;
    std::vector<UINT> opened, closed;
    std::vector<ControlSet> sets;
};

// The call table holds plain function pointers with no context argument, so the fakes share their
// devices and their records through this global. SetUp replaces it, which keeps one test's records
// out of the next.
FakeMixer fake;

// A handle is this base plus the device's index, so device 4 gets 0x4D04 and deviceOf subtracts
// back to 4. The base also keeps device 0's handle apart from null, which the search test expects
// when nothing was chosen.
constexpr uintptr_t kHandleBase = 0x4D00;
UINT deviceOf(const void* handle) { return UINT(reinterpret_cast<uintptr_t>(handle) - kHandleBase); }

UINT WINAPI fakeNumDevs() { return UINT(fake.devices.size()); }
MMRESULT WINAPI fakeDevCaps(UINT_PTR id, LPMIXERCAPSA, UINT) {
    // The index is not checked here, so callers have to stay below the count that fakeNumDevs
    // gives.
    return fake.devices[id].caps ? MMSYSERR_NOERROR : MMSYSERR_NODRIVER;
}
MMRESULT WINAPI fakeOpen(LPHMIXER mixer, UINT id, DWORD_PTR, DWORD_PTR, DWORD) {
    // A refused open leaves the handle unwritten and records nothing, which is why such a device
    // is not expected among the closed ones.
    if (!fake.devices[id].opens) return MMSYSERR_ALLOCATED;
    *mixer = reinterpret_cast<HMIXER>(kHandleBase + id);
    fake.opened.push_back(id);
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeClose(HMIXER mixer) {
    fake.closed.push_back(deviceOf(mixer));
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeLineInfo(HMIXEROBJ mixer, LPMIXERLINEA line, DWORD) {
    const FakeMixerDevice& d = fake.devices[deviceOf(mixer)];
    if (!d.speakers || line->dwComponentType != MIXERLINE_COMPONENTTYPE_DST_SPEAKERS) return MIXERR_INVALLINE;
    // The line ID differs by device, and fakeLineControls insists on it, so a control asked for
    // with another device's line is refused.
    line->dwLineID = 0x100 + deviceOf(mixer);
    line->cChannels = d.channels;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeLineControls(HMIXEROBJ mixer, LPMIXERLINECONTROLSA controls, DWORD) {
    const FakeMixerDevice& d = fake.devices[deviceOf(mixer)];
    // Only a request for exactly one volume control is answered, because pamxctrl is then written
    // as a single element.
    if (!d.volumeControl || controls->dwLineID != 0x100 + deviceOf(mixer) ||
        controls->dwControlType != MIXERCONTROL_CONTROLTYPE_VOLUME || controls->cControls != 1) {
        return MIXERR_INVALCONTROL;
    }
    controls->pamxctrl->dwControlID = d.controlId;
    controls->pamxctrl->fdwControl = d.uniform ? MIXERCONTROL_CONTROLF_UNIFORM : 0;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI fakeSetDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags) {
    const DWORD* values = static_cast<const DWORD*>(details->paDetails);
    // cChannels tells how many DWORDs paDetails holds: one for a uniform control, otherwise one
    // for each channel.
    fake.sets.push_back({deviceOf(mixer), details->dwControlID, details->cbDetails, flags,
                         std::vector<DWORD>(values, values + details->cChannels)});
    return MMSYSERR_NOERROR;
}

// The entries are matched by position, so their order has to follow the members of MixerCalls.
const MixerCalls fakeCalls = {fakeNumDevs,  fakeDevCaps,      fakeOpen,      fakeClose,
                              fakeLineInfo, fakeLineControls, fakeSetDetails};

// A WAVE of 44.1 kHz stereo whose every sample is `level`.
std::string levelWave(int16_t level, uint32_t frames) {
    // The integers' bytes are copied as they lie in memory, which on Windows is the little-endian
    // order a RIFF file needs.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string samples;
    // Stereo needs two samples a frame, hence frames * 2.
    for (uint32_t i = 0; i < frames * 2; ++i) samples += u16(uint16_t(level));
    // In order: PCM, 2 channels, the sample rate, 176400 bytes a second, 4 bytes a frame and 16
    // bits a sample. The rate and frame size have to change together with the channels or the
    // sample width.
    std::string fmt = u16(1) + u16(2) + u32(44100) + u32(44100 * 4) + u16(4) + u16(16);
    std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(uint32_t(samples.size())) + samples;
    // The RIFF size leaves out its own 8-byte header. Three seconds are 132300 frames or 529200
    // data bytes, and with the 36 bytes before them the size is 529236.
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

// Runs a player against the made-up mixer and the test output device. Both are put in place in
// SetUp, before a test calls startUp, because the player searches for its mixer while starting.
class PlayerVolume : public ::testing::Test {
protected:
    void SetUp() override {
        fake = FakeMixer();
        systemCalls = mixerCalls;
        mixerCalls = fakeCalls;
        device->playsAtOnce = false;
        useTestDevice(device);
    }
    void TearDown() override {
        // The player goes first, while the fakes are still in place: whatever its shutdown calls
        // must not take a made-up handle to the system's mixer functions.
        stop();
        useTestDevice(nullptr);
        mixerCalls = systemCalls;
    }

    int startUp() {
        // The new harness is built before the assignment destroys an old one, so a test that
        // starts the player again has to call stop() first or two would exist at once.
        h = std::make_unique<PlayerHarness>();
        h->installLibraries();
        return h->startUp();
    }
    void stop() { h.reset(); }

    // What reaches the mixer for a volume position while a MIDI track plays through
    // the sequencer (there is no MIDI output here to play one for real).
    void volumeForMidi(int position) {
        Player& p = h->p();
        // These two fields are enough to make setVolume take the mixer's path with no MIDI file
        // open. The type goes back to 0 afterwards, so the player again counts as having no track.
        p.channelType = kTypeMidi;
        p.engine = Player::kEngineNone;
        p.setVolume(position);
        p.channelType = 0;
    }

    MixerCalls systemCalls;
    std::shared_ptr<TestDeviceState> device = std::make_shared<TestDeviceState>();
    std::unique_ptr<PlayerHarness> h;
};

TEST_F(PlayerVolume, TheLibraryPlaysAtTheClampedVolumeOnlyWithATrack) {
    ASSERT_EQ(startUp(), 0);
    Player& p = h->p();
    // Without a track the library's volume is not touched: its last error stays.
    EXPECT_FALSE(BASS_SetVolume(1000));
    p.setVolume(100);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);

    constexpr int16_t kLevel = 20000;
    // The track has to outlast the test: five waits of 7 * 882 frames, 140 ms each, use about 0.7
    // of its 3 seconds.
    h->program.write("level.wav", levelWave(kLevel, 3 * 44100));
    FileInfoBlock block = PlayerHarness::blockFor(h->program.file("level.wav"), kFileFormatWave);
    ASSERT_EQ(p.play("level.wav", &block, mainWindow->mainWnd), 0);
    // The volume given while nothing played is the one the track starts at.
    ASSERT_TRUE(device->hearUpTo(device->playedFrames() + 7 * 882));
    // Position 100 of 255 turns 20000 into about 7843; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(device->heardSamples().back(), kLevel * 100.0 / 255, 1);
    struct VolumeCase {
        int position;
        double heard;
    };
    // Positions are clamped to 0..255: 300 gives the full 20000 and -5 gives silence. 128 scales
    // to about 10039.
    for (const VolumeCase& c : {VolumeCase{300, kLevel}, {-5, 0}, {128, kLevel * 128.0 / 255}, {255, kLevel}}) {
        p.setVolume(c.position);
        // What the device held was mixed before; hear it out, and two blocks beyond.
        ASSERT_TRUE(device->hearUpTo(device->playedFrames() + 7 * 882)) << c.position;
        // Only the last sample is compared, since earlier ones may still carry the previous
        // volume.
        std::vector<int16_t> heard = device->heardSamples();
        EXPECT_NEAR(heard.back(), c.heard, 1) << c.position;
    }
}

TEST_F(PlayerVolume, TheMixerSearchTakesTheFirstSpeakerControlThatCanSetAVolume) {
    // Each of the first five devices fails in one way only, so a wrong choice points to the step
    // that let it through.
    FakeMixerDevice noCaps, noOpen, noSpeakers, noControl, noChannels, stereo, uniform;
    noCaps.caps = false;
    noOpen.opens = false;
    noSpeakers.speakers = false;
    noControl.volumeControl = false;
    noChannels.channels = 0;
    stereo.controlId = 21;
    uniform.uniform = true;
    uniform.channels = 6;
    uniform.controlId = 33;
    struct SearchCase {
        const char* name;
        std::vector<FakeMixerDevice> devices;
        int chosen;  // -1: none
        uint32_t channels;
        DWORD controlId;
        std::vector<UINT> closed;
    };
    // In the second row, devices 0 and 1 never open, so there is nothing to close for them.
    // Devices 2 and 3 open, fail a later step and are closed, and 4 is kept with handle 0x4D04. In
    // the last row the uniform control has six channels, yet the player is to send one value.
    const SearchCase cases[] = {
        {"no mixer device", {}, -1, 0, 0, {}},
        {"devices that fail a step are passed over", {noCaps, noOpen, noSpeakers, noControl, stereo}, 4, 2, 21, {2, 3}},
        {"a control of no channels is passed over", {noChannels, stereo}, 1, 2, 21, {0}},
        {"only a control of no channels", {noChannels}, -1, 0, 0, {0}},
        {"a uniform control takes one value", {uniform, stereo}, 0, 1, 33, {}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The search runs inside startUp, so the devices must be set, and the old records dropped,
        // before it.
        fake = FakeMixer();
        fake.devices = c.devices;
        ASSERT_EQ(startUp(), 0);
        Player& p = h->p();
        EXPECT_EQ(p.mixer, c.chosen < 0 ? nullptr : reinterpret_cast<HMIXER>(kHandleBase + c.chosen));
        EXPECT_EQ(p.mixerChannels, c.channels);
        EXPECT_EQ(p.mixerControlId, c.controlId);
        EXPECT_EQ(fake.closed, c.closed) << "every device opened but not kept is closed";
        // The player is stopped before the next round replaces the devices its handle refers to.
        stop();
    }
}

TEST_F(PlayerVolume, TheMixerReceivesTheClampedVolumeForEveryChannel) {
    fake.devices = {FakeMixerDevice()};
    ASSERT_EQ(startUp(), 0);
    Player& p = h->p();
    p.setVolume(128);
    EXPECT_TRUE(fake.sets.empty()) << "no track, no volume";

    // The mixer's scale is the clamped position times 256: 300 becomes 255 and is sent as 65280,
    // -5 is sent as 0, and 128 as 32768.
    const std::pair<int, DWORD> cases[] = {{300, 255 * 256}, {-5, 0}, {128, 128 * 256}};
    for (const auto& [position, value] : cases) {
        volumeForMidi(position);
        ASSERT_FALSE(fake.sets.empty());
        const ControlSet& set = fake.sets.back();
        EXPECT_EQ(set.device, 0u);
        EXPECT_EQ(set.controlId, 7u);
        EXPECT_EQ(set.cbDetails, sizeof(DWORD));
        EXPECT_EQ(set.flags, DWORD(MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE));
        // The default device has two channels and is not uniform, so the same value is expected
        // twice.
        EXPECT_EQ(set.values, std::vector<DWORD>(2, value)) << position;
    }
    // One call for each of the three cases: neither the volume without a track nor resetting the
    // channel type sends anything.
    EXPECT_EQ(fake.sets.size(), 3u);
}

// The library linked in here, in place of the one the player would look up.
const OutputCalls linkedOutputCalls = {BASS_GetDeviceDescription, BASS_OutputLost, BASS_SetOutputDevice};

class PlayerOutput : public PlayerVolume {
protected:
    void SetUp() override {
        PlayerVolume::SetUp();
        outputCalls = &linkedOutputCalls;
    }
    void TearDown() override {
        // The player is shut down first, while the call table it may still use is in place.
        PlayerVolume::TearDown();
        outputCalls = &libraryOutputCalls;
    }
};

TEST_F(PlayerOutput, ALostDeviceIsSaidInTheStatusBandUntilTheDeviceIsBack) {
    device->playsAtOnce = true;
    device->failsAfter = 20000;
    ASSERT_EQ(startUp(), 0);
    Player& p = h->p();
    h->program.write("level.wav", levelWave(1000, 8 * 44100));
    FileInfoBlock block = PlayerHarness::blockFor(h->program.file("level.wav"), kFileFormatWave);
    ASSERT_EQ(p.play("level.wav", &block, mainWindow->mainWnd), 0);
    const std::string playing = "♪level.wav を再生中...";
    // Waits until the library's own report matches, for at most 60 * 100 ms, or 6 seconds. Running
    // out of time is no failure by itself; the status text compared afterwards shows it.
    auto statusAfterTicks = [&](bool lost) {
        // The position's tick looks at the device, as the panel's timer calls it.
        for (int i = 0; i < 60 && (BASS_OutputLost() != FALSE) != lost; ++i) Sleep(100);
        p.updatePosition();
        return std::string(mainWindow->screen.statusText);
    };
    EXPECT_EQ(statusAfterTicks(true), "♪（出力デバイスなし）level.wav を再生中...");
    EXPECT_GT(p.positionMs(), 0);
    // Paused and resumed meanwhile: the resumed text still says so.
    p.pause();
    p.resume(nullptr, nullptr);
    EXPECT_EQ(std::string(mainWindow->screen.statusText), "♪（出力デバイスなし）level.wav を再生中...");
    {
        // The library is playing through this state by now, so the change is made under its mutex.
        // The largest 64-bit value puts the failure point out of reach, which lets the device come
        // back.
        std::lock_guard<std::mutex> lock(device->mutex);
        device->failsAfter = ~0ull;
    }
    EXPECT_EQ(statusAfterTicks(false), playing);
}

}  // namespace
