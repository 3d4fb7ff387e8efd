// MIDI through the operating system's MCI sequencer, in milliseconds. The sequencer
// reports the end of a track with MM_MCINOTIFY to the notify window given to a play.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

// Opens the file on the sequencer with the time format in milliseconds, reads its length
// and plays it from the start. The device id, or 0 when the system has no MIDI output
// or a step failed (the device is then closed again).
uint32_t startSequencer(const char* path, HWND notifyWindow, uint32_t* lengthMs);
void pauseSequencer(uint32_t device);
// Plays on from the current position.
void resumeSequencer(uint32_t device, HWND notifyWindow);
// Seeks and plays on from there.
void seekSequencer(uint32_t device, uint32_t ms, HWND notifyWindow);
// Stopped, back at the start, and closed.
void stopSequencer(uint32_t device);
void closeSequencer(uint32_t device);
uint32_t sequencerPositionMs(uint32_t device);

// The operations the player calls, replaceable as a whole: the tests put a sequencer of
// their own in place, since this machine has no MIDI output.
struct SequencerCalls {
    uint32_t (*start)(const char* path, HWND notifyWindow, uint32_t* lengthMs);
    void (*pause)(uint32_t device);
    void (*resume)(uint32_t device, HWND notifyWindow);
    void (*seek)(uint32_t device, uint32_t ms, HWND notifyWindow);
    void (*stop)(uint32_t device);
    void (*close)(uint32_t device);
    uint32_t (*positionMs)(uint32_t device);
};
extern const SequencerCalls mciSequencer;
// mciSequencer unless a test replaced it.
extern const SequencerCalls* sequencer;
