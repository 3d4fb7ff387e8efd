// The entry points of mp3infp.dll as the player looks them up by name, and the codes they
// answer with. All are stdcall: the callee removes the arguments.
//
// After a successful load, mp3infp_GetType tells the kind of file and so which value
// names mp3infp_GetValue answers:
//   1 MPEG audio (also inside RIFF-MP3): the names below with the suffix of a tag kind
//     that mp3infp_mp3_GetTagType reports: "_v1" ID3v1, "_v2" ID3v2, "_rmp" the RIFF
//     INFO list of a RIFF-MP3 file, "_APE" APE (either version);
//   2 RIFF WAVE: "INAM", "IART", "IENG", "IPRD" from the INFO list (an "id3 " chunk
//     fills in title, artist and album the list lacks);
//   5 AIFF, 7 Ogg Vorbis and Ogg Opus, 8 FLAC and WavPack: "INAM", "IART", "IPRD", "TRACK";
//   9 MP4: "INAM", "IART", "IPRD", "TRACK1" (the track number of its track pair).
// Names: INAM title, IART artist, IENG engineer (RIFF INFO only), IPRD album, TRACK track
// number as text. A tag kind counts as present when it holds at least one of them.
// Every text is NUL-terminated code page 932, owned by the library until the next load.
#pragma once

#include <windows.h>

enum Mp3infpFileType : DWORD {
    kMp3infpNone = 0,
    kMp3infpMpeg = 1,
    kMp3infpWave = 2,
    kMp3infpAiff = 5,
    kMp3infpOggVorbis = 7,
    kMp3infpOggOpus = kMp3infpOggVorbis,
    kMp3infpFlac = 8,
    kMp3infpWavpack = kMp3infpFlac,
    kMp3infpMp4 = 9,
};

enum Mp3infpTagKind : DWORD {
    kMp3infpId3v1 = 0x1,
    kMp3infpId3v2 = 0x2,
    kMp3infpRiffMp3Info = 0x4,
    kMp3infpApeV1 = 0x100,
    kMp3infpApeV2 = 0x200,
};
constexpr DWORD kMp3infpAnyApe = kMp3infpApeV1 | kMp3infpApeV2;

constexpr DWORD kMp3infpVersion = 0x0237;
// mp3infp_Load's result for a file that could not be opened or is of no known kind.
constexpr DWORD kMp3infpLoadFailed = DWORD(-1);

extern "C" {
typedef DWORD(__stdcall* Mp3infpGetVer)(void);
// The window is not used; the path is code page 932. 0 when the file was read.
typedef DWORD(__stdcall* Mp3infpLoad)(HWND window, const char* path);
typedef DWORD(__stdcall* Mp3infpGetType)(void);
typedef DWORD(__stdcall* Mp3infpGetTagType)(void);
// TRUE and *text set when the loaded file has the value; FALSE and *text set to "" else.
typedef BOOL(__stdcall* Mp3infpGetValue)(const char* name, char** text);
// Options are accepted by name (the codec searches of WAVE and AVI files, which this
// library never does); TRUE for a known option.
typedef BOOL(__stdcall* Mp3infpSetConf)(const char* name, const char* value);
}
