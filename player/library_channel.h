// What the track operations and the look-ahead share about the audio library's channels:
// how each engine's channel is made and freed, and the end sync they all carry.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/include/bass.h"

// The end, once, as a message to the window given to BASS_Init.
constexpr DWORD kEndSyncType = BASS_SYNC_ONETIME | BASS_SYNC_MESSAGE | BASS_SYNC_END;

struct LibraryEngine {
    uint8_t engine;
    BOOL(WINAPI* release)(DWORD handle);
};

// A stream of the file or, when it is none, a music; 0 when neither. kind says which.
DWORD createLibraryChannel(const char* path, const LibraryEngine** kind);
const LibraryEngine& libraryEngineOf(uint8_t engine);
bool usesLibrary(uint8_t engine);
// The channel-type code as the Player keeps it: any WAVE sub-format counts as WAVE.
uint32_t storedChannelType(uint32_t code);
