/*
 * Drives one MIDI file at a time per device id through MCI commands, which all pass through one
 * small wrapper. Starting opens the device, and the id it yields must be handed to each later call
 * until the device is stopped or closed. Plays are sent without waiting and end in a notification
 * to the given window, while the other state changes wait until they are done. The player reaches
 * these functions through a table of pointers.
 */
#include "player/mci_sequencer.h"

namespace {

MCIERROR send(uint32_t device, UINT command, DWORD flags, void* parameters) {
    return mciSendCommandA(MCIDEVICEID(device), command, flags, reinterpret_cast<DWORD_PTR>(parameters));
}

DWORD_PTR callbackOf(HWND window) { return reinterpret_cast<DWORD_PTR>(window); }

}  // namespace

uint32_t startSequencer(const char* path, HWND notifyWindow, uint32_t* lengthMs) {
    // Without a MIDI output the sequencer can still report every step as done and then
    // stand at position 0 for ever: the track would never end.
    if (midiOutGetNumDevs() == 0) return 0;
    MCI_OPEN_PARMSA open = {};
    open.lpstrDeviceType = "Sequencer";
    open.lpstrElementName = path;
    if (send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &open) != 0) return 0;
    const uint32_t device = open.wDeviceID;

    MCI_SET_PARMS set = {};
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    MCI_STATUS_PARMS status = {};
    status.dwItem = MCI_STATUS_LENGTH;
    MCI_PLAY_PARMS play = {};
    play.dwCallback = callbackOf(notifyWindow);
    play.dwFrom = 0;
    // The order matters: the length is reported in the time format set just before, and the first
    // failure skips the rest. Since the device is open by now, a failure here has to close it,
    // unlike a failed open above.
    if (send(device, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &set) != 0 ||
        send(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status) != 0 ||
        send(device, MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play) != 0) {
        closeSequencer(device);
        return 0;
    }
    *lengthMs = uint32_t(status.dwReturn);
    return device;
}

void pauseSequencer(uint32_t device) {
    MCI_GENERIC_PARMS none = {};
    send(device, MCI_PAUSE, MCI_WAIT, &none);
}

void resumeSequencer(uint32_t device, HWND notifyWindow) {
    MCI_PLAY_PARMS play = {};
    play.dwCallback = callbackOf(notifyWindow);
    send(device, MCI_PLAY, MCI_NOTIFY, &play);
}

void seekSequencer(uint32_t device, uint32_t ms, HWND notifyWindow) {
    MCI_SEEK_PARMS seek = {};
    seek.dwTo = ms;
    send(device, MCI_SEEK, MCI_TO | MCI_WAIT, &seek);
    // A seek leaves the device stopped, so playing must be asked for again, with a new
    // notification. Seeking a paused track therefore also sets it playing.
    resumeSequencer(device, notifyWindow);
}

void stopSequencer(uint32_t device) {
    MCI_GENERIC_PARMS none = {};
    send(device, MCI_STOP, MCI_WAIT, &none);
    MCI_SEEK_PARMS seek = {};
    send(device, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, &seek);
    closeSequencer(device);
}

void closeSequencer(uint32_t device) {
    MCI_GENERIC_PARMS none = {};
    send(device, MCI_CLOSE, MCI_WAIT, &none);
}

uint32_t sequencerPositionMs(uint32_t device) {
    MCI_STATUS_PARMS status = {};
    status.dwItem = MCI_STATUS_POSITION;
    // The structure starts zeroed, so a query that fails without writing an answer reads as
    // position 0.
    send(device, MCI_STATUS, MCI_STATUS_ITEM, &status);
    return uint32_t(status.dwReturn);
}

const SequencerCalls mciSequencer = {startSequencer, pauseSequencer,  resumeSequencer,    seekSequencer,
                                     stopSequencer,  closeSequencer,  sequencerPositionMs};
const SequencerCalls* sequencer = &mciSequencer;
