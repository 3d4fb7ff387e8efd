// The playable types, known by file-name extension alone: the 16 built-in rows and the
// run-time list that the audio plug-ins extend. Every lookup walks the run-time list
// from its front and takes the first match, so a built-in row always wins over a
// plug-in's row for the same extension or code.
#pragma once

#include <cstdint>

#include "engine/include/bass.h"
#include "platform/locked_ptr_list.h"

struct FormatEntry {
    uint32_t channelType;
    char typeName[64];
    char extension[8];
};

// Channel-type codes with a meaning of their own to the player.
constexpr uint32_t kTypeMidi = BASS_CTYPE_STREAM_MIDI;
constexpr uint32_t kTypeCdAudio = BASS_CTYPE_STREAM_CD;
constexpr uint32_t kTypeWaveBit = BASS_CTYPE_STREAM_WAV;  // with the WAVE format tag below it
constexpr uint32_t kTypeMusicBit = BASS_CTYPE_MUSIC_MOD;  // every tracker format but MO3

constexpr int kFormatTableRows = 16;
extern const FormatEntry FormatTable[kFormatTableRows];

// Holds FormatEntry records allocated with new; it owns them once appended.
using FormatList = LockedPtrList;

// The text after the last "." of the path, at most 7 bytes, into out. False when the
// path has no ".".
bool fileExtension(const char* path, char (&out)[8]);

// Appends a copy of every FormatTable row, in table order; stops at the first row that
// cannot be allocated.
void appendFormatTable(FormatList& list);

// The first row whose extension equals the path's (ASCII case folded). CD tracks are
// never found by extension.
bool findTypeByExtension(FormatList& list, const char* path, uint32_t* channelType);

// The name of the first row with exactly this code, or null.
const char* typeNameFor(FormatList& list, uint32_t channelType);

// One row per pattern of a plug-in's filter list ("*.flac;*.fla"), in order.
void addPluginFormats(FormatList& list, uint32_t channelType, const char* name, const char* extensions);

// Pops and deletes every row.
void clearFormats(FormatList& list);

// An M3U playlist by its extension: ".m3u", or ".m3u8" for one in UTF-8.
bool isPlaylistFile(const char* path);
