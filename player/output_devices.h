// The audio library's output devices through the calls that are our library's own,
// beyond its version 2.3: looked up at run time, so that a library of that version
// still runs the player (with the default device only, and never reported lost).
#pragma once

#include <windows.h>

#include <cstddef>

// The calls; a member is null when the library lacks it.
struct OutputCalls {
    const char*(WINAPI* description)(DWORD device);
    BOOL(WINAPI* lost)(void);
    BOOL(WINAPI* setDevice)(int device);
};
// Those of the loaded library, filled by findOutputCalls.
extern OutputCalls libraryOutputCalls;
// libraryOutputCalls unless a test that links the library's core put its calls in place.
extern const OutputCalls* outputCalls;

// Looks the calls up in the loaded audio library.
void findOutputCalls();
// True while the library keeps time on a silent device because its own went away.
bool outputLost();
// The device number BASS_Init takes for a device's name; -1 (the system's default) for
// an empty name or one no device has now.
int outputDeviceNumber(const char* name);
// The name of device number `device` (from 1), or null past the last.
const char* outputDeviceName(int device);
// Moves the playing output to the named device (empty: the default).
void useOutputDevice(const char* name);
