// The system mixer's speaker volume: the volume of MIDI played through the MCI
// sequencer, which the audio library's volume does not reach.
#include <new>

#include "player/mixer_calls.h"
#include "player/player.h"
#include "settings/settings.h"

MixerCalls mixerCalls = {mixerGetNumDevs, mixerGetDevCapsA,   mixerOpen,
                         mixerClose,      mixerGetLineInfoA,  mixerGetLineControlsA,
                         mixerSetControlDetails};

namespace {

// The volume control of the mixer's speaker line.
bool findSpeakerVolume(HMIXER mixer, MIXERLINEA& line, MIXERCONTROLA& control) {
    const HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(mixer);
    line = {};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    if (mixerCalls.getLineInfo(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) !=
        MMSYSERR_NOERROR) {
        return false;
    }
    control = {};
    MIXERLINECONTROLSA controls = {};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    // Room for exactly one control, written straight into the caller's structure; this matches the
    // one-by-type query below.
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    return mixerCalls.getLineControls(object, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
           MMSYSERR_NOERROR;
}

}  // namespace

// Takes the first device whose speaker line has a usable volume control. That device stays open
// and its handle and value array pass to the player; each rejected device is closed before the
// next is tried.
void Player::findMixerVolume() {
    const UINT devices = mixerCalls.getNumDevs();
    for (UINT id = 0; id < devices; ++id) {
        MIXERCAPSA caps;
        if (mixerCalls.getDevCaps(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        HMIXER opened = nullptr;
        if (mixerCalls.open(&opened, id, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) continue;
        MIXERLINEA line = {};
        MIXERCONTROLA control = {};
        const bool found = findSpeakerVolume(opened, line, control);
        // A uniform control takes a single value for all its channels, so a stereo line needs 1
        // value if uniform and 2 otherwise.
        const uint32_t channels = (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : line.cChannels;
        // A control of no channels can set no volume: another device may have one that can.
        if (!found || channels == 0) {
            mixerCalls.close(opened);
            continue;
        }
        uint32_t* values = new (std::nothrow) uint32_t[channels];
        // Without the array no volume could be sent, so the device is closed and the members stay
        // as they were.
        if (!values) {
            mixerCalls.close(opened);
            return;
        }
        // Positions are scaled to the mixer's 16-bit range: 100 becomes 25,600 and 255 becomes
        // 65,280. This only fills the array; nothing is sent to the mixer until setMixerVolume.
        for (uint32_t i = 0; i < channels; ++i) values[i] = uint32_t(settings->VL) * 256;
        mixer = opened;
        mixerControlId = control.dwControlID;
        mixerChannels = channels;
        mixerValues = values;
        return;
    }
}

void Player::setMixerVolume(int position) {
    // Without a device from findMixerVolume this does nothing.
    if (!mixer || !mixerValues) return;
    for (uint32_t i = 0; i < mixerChannels; ++i) mixerValues[i] = uint32_t(position) * 256;
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = mixerControlId;
    details.cChannels = mixerChannels;
    // Zero because a volume control has one item per channel. cbDetails is the size of one such
    // item, and the array must hold cChannels of them.
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(uint32_t);
    details.paDetails = mixerValues;
    mixerCalls.setControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                 MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}
