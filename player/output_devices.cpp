/*
 * Keeps a table of optional library calls, found by name at run time, and reads it through a
 * pointer, so each function here has a fallback for a null entry. Until findOutputCalls has filled
 * the table, no device has a name and a lookup by name gives -1.
 */
#include "player/output_devices.h"

#include <cstring>

#include "engine/include/bass.h"
#include "settings/settings.h"

OutputCalls libraryOutputCalls = {};
const OutputCalls* outputCalls = &libraryOutputCalls;

namespace {

template <class Call>
void lookUp(HMODULE library, const char* name, Call& call) {
    call = library ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

}  // namespace

void findOutputCalls() {
    HMODULE library = GetModuleHandleA("bass.dll");
    lookUp(library, "BASS_GetDeviceDescription", libraryOutputCalls.description);
    lookUp(library, BASS_OUTPUT_LOST_NAME, libraryOutputCalls.lost);
    lookUp(library, BASS_SET_OUTPUT_DEVICE_NAME, libraryOutputCalls.setDevice);
}

bool outputLost() { return outputCalls->lost && outputCalls->lost(); }

const char* outputDeviceName(int device) {
    return outputCalls->description && device > 0 ? outputCalls->description(DWORD(device)) : nullptr;
}

int outputDeviceNumber(const char* name) {
    if (!name || !name[0]) return -1;
    for (int device = 1;; ++device) {
        const char* candidate = outputDeviceName(device);
        if (!candidate) return -1;
        // The comparison is between stored forms, so each candidate passes through
        // storableDeviceName first; of two devices whose stored forms are equal, the lower number
        // wins.
        char stored[64];
        storableDeviceName(candidate, stored, sizeof stored);
        if (std::strcmp(stored, name) == 0) return device;
    }
}

void useOutputDevice(const char* name) {
    if (outputCalls->setDevice) outputCalls->setDevice(outputDeviceNumber(name));
}
