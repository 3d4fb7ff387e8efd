// The system mixer's speaker volume: the volume of MIDI played through the MCI
// sequencer, which the audio library's volume does not reach.
#include <new>

#include "player/player.h"
#include "settings/settings.h"

namespace {

// The volume control of the mixer's speaker line.
bool findSpeakerVolume(HMIXER mixer, MIXERLINEA& line, MIXERCONTROLA& control) {
    const HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(mixer);
    line = {};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    if (mixerGetLineInfoA(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) !=
        MMSYSERR_NOERROR) {
        return false;
    }
    control = {};
    MIXERLINECONTROLSA controls = {};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = line.dwLineID;
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof control;
    controls.pamxctrl = &control;
    return mixerGetLineControlsA(object, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
           MMSYSERR_NOERROR;
}

}  // namespace

void Player::findMixerVolume() {
    const UINT devices = mixerGetNumDevs();
    for (UINT id = 0; id < devices; ++id) {
        MIXERCAPSA caps;
        if (mixerGetDevCapsA(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
        HMIXER opened = nullptr;
        if (mixerOpen(&opened, id, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) continue;
        MIXERLINEA line;
        MIXERCONTROLA control;
        if (!findSpeakerVolume(opened, line, control)) {
            mixerClose(opened);
            continue;
        }
        const uint32_t channels = (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) ? 1 : line.cChannels;
        uint32_t* values = channels ? new (std::nothrow) uint32_t[channels] : nullptr;
        if (!values) {
            mixerClose(opened);
            return;
        }
        for (uint32_t i = 0; i < channels; ++i) values[i] = uint32_t(settings->VL) * 256;
        mixer = opened;
        mixerControlId = control.dwControlID;
        mixerChannels = channels;
        mixerValues = values;
        return;
    }
}

void Player::setMixerVolume(int position) {
    if (!mixer || !mixerValues) return;
    for (uint32_t i = 0; i < mixerChannels; ++i) mixerValues[i] = uint32_t(position) * 256;
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = mixerControlId;
    details.cChannels = mixerChannels;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof(uint32_t);
    details.paDetails = mixerValues;
    mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                           MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
}
