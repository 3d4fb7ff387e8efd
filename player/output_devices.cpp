#include "player/output_devices.h"

#include <windows.h>

#include <cstring>

#include "engine/include/bass.h"
#include "formats/cp932.h"

namespace {

using DescriptionCall = const char*(WINAPI*)(DWORD);
using LostCall = BOOL(WINAPI*)(void);
using SetDeviceCall = BOOL(WINAPI*)(int);

DescriptionCall description = nullptr;
LostCall lost = nullptr;
SetDeviceCall setDevice = nullptr;

template <class Call>
Call lookUp(HMODULE library, const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

void findOutputCalls() {
    HMODULE library = GetModuleHandleA("bass.dll");
    description = library ? lookUp<DescriptionCall>(library, "BASS_GetDeviceDescription") : nullptr;
    lost = library ? lookUp<LostCall>(library, BASS_OUTPUT_LOST_NAME) : nullptr;
    setDevice = library ? lookUp<SetDeviceCall>(library, BASS_SET_OUTPUT_DEVICE_NAME) : nullptr;
}

bool outputLost() { return lost && lost(); }

const char* outputDeviceName(int device) { return description && device > 0 ? description(DWORD(device)) : nullptr; }

void storableDeviceName(const char* name, char* out, size_t capacity) {
    // ";", CR and LF are below every trail byte of code page 932: a plain scan is safe.
    const size_t length = std::strcspn(name, ";\r\n");
    formats::cp932CopyCut(out, capacity, name, length);
}

int outputDeviceNumber(const char* name) {
    if (!name || !name[0]) return -1;
    for (int device = 1;; ++device) {
        const char* candidate = outputDeviceName(device);
        if (!candidate) return -1;
        char stored[64];
        storableDeviceName(candidate, stored, sizeof stored);
        if (std::strcmp(stored, name) == 0) return device;
    }
}

void useOutputDevice(const char* name) {
    if (setDevice) setDevice(outputDeviceNumber(name));
}
