/*
 * bass.h: the audio library's interface (version 2.3 of it).
 *
 * Streams decode files (MPEG layers 1-3, Ogg Vorbis, WAVE, AIFF, and what loaded plug-ins
 * read), musics render tracker modules, and both play through one output device or, with
 * BASS_STREAM_DECODE, hand their samples to the caller through BASS_ChannelGetData.
 * Samples are always 16-bit signed, at the file's own rate and channel count for streams
 * and at the rate given to BASS_Init (stereo) for musics. Positions and lengths are bytes
 * of that format; a position is what has been heard, not what has been decoded.
 *
 * Every call may be made from any thread. A call that fails returns 0 (or all bits set,
 * where 0 is a valid result) and leaves an error code for BASS_ErrorGetCode.
 *
 * The end of this header declares what plug-ins and add-ons implement: a plug-in DLL
 * exports BASS_PluginEntry, and an add-on creates streams over its own decoder through
 * BASS_StreamCreateSource.
 */
#ifndef QP_BASS_H
#define QP_BASS_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned __int64 QWORD;
typedef DWORD HSTREAM;   /* a stream */
typedef DWORD HMUSIC;    /* a music (tracker module) */
typedef DWORD HSYNC;     /* a sync on a channel */
typedef DWORD HPLUGIN;   /* a loaded plug-in */

#define BASSVERSION 0x0203

/* Error codes (BASS_ErrorGetCode) */
#define BASS_OK             0
#define BASS_ERROR_MEM      1   /* out of memory */
#define BASS_ERROR_FILEOPEN 2   /* the file could not be opened */
#define BASS_ERROR_DRIVER   3   /* no usable output driver */
#define BASS_ERROR_HANDLE   5   /* not a valid handle */
#define BASS_ERROR_FORMAT   6   /* unsupported sample format */
#define BASS_ERROR_POSITION 7   /* invalid position */
#define BASS_ERROR_INIT     8   /* BASS_Init has not been called */
#define BASS_ERROR_NOCD     12  /* no disc in the drive */
#define BASS_ERROR_CDTRACK  13  /* no such track */
#define BASS_ERROR_ALREADY  14  /* already initialized, or already loaded */
#define BASS_ERROR_ILLTYPE  19  /* unsupported type (of config option or sync) */
#define BASS_ERROR_ILLPARAM 20  /* invalid parameter */
#define BASS_ERROR_DEVICE   23  /* no such device */
#define BASS_ERROR_NOPLAY   24  /* the channel is not playing */
#define BASS_ERROR_NOTAVAIL 37  /* not available (for example the length of a stream) */
#define BASS_ERROR_DECODE   38  /* a decoding channel cannot be played */
#define BASS_ERROR_FILEFORM 41  /* unsupported file format */
#define BASS_ERROR_ENDED    45  /* the channel has reached its end */
#define BASS_ERROR_UNKNOWN  -1

/* BASS_SetConfig options */
#define BASS_CONFIG_MAXVOL  3   /* the value BASS_SetVolume takes as full volume (default 100) */

/* Creation flags */
#define BASS_SAMPLE_LOOP    4         /* start again at the end */
#define BASS_MUSIC_RAMP     0x200     /* volume ramping */
#define BASS_MUSIC_RAMPS    0x400     /* "sensitive" volume ramping */
#define BASS_MUSIC_SURROUND 0x800     /* surround sound */
#define BASS_STREAM_PRESCAN 0x20000   /* scan the file once: exact length and seeking */
#define BASS_MUSIC_PRESCAN  BASS_STREAM_PRESCAN
#define BASS_STREAM_DECODE  0x200000  /* no output: data is fetched with BASS_ChannelGetData */
#define BASS_MUSIC_DECODE   BASS_STREAM_DECODE
#define BASS_UNICODE        0x80000000 /* the file name is a wide-character string */

/* Channel-type codes (BASS_CHANNELINFO.ctype, BASS_PLUGINFORM.ctype) */
#define BASS_CTYPE_MUSIC_MO3    0x00100
#define BASS_CTYPE_STREAM_OGG   0x10002
#define BASS_CTYPE_STREAM_MP1   0x10003
#define BASS_CTYPE_STREAM_MP2   0x10004
#define BASS_CTYPE_STREAM_MP3   0x10005
#define BASS_CTYPE_STREAM_AIFF  0x10006
#define BASS_CTYPE_STREAM_CD    0x10200
#define BASS_CTYPE_STREAM_MIDI  0x10D00
#define BASS_CTYPE_STREAM_WAV   0x40000 /* combined with the WAVE format tag */
#define BASS_CTYPE_STREAM_WAV_PCM   0x40001
#define BASS_CTYPE_STREAM_WAV_FLOAT 0x40003
#define BASS_CTYPE_MUSIC_MOD    0x20000
#define BASS_CTYPE_MUSIC_MTM    0x20001
#define BASS_CTYPE_MUSIC_S3M    0x20002
#define BASS_CTYPE_MUSIC_XM     0x20003
#define BASS_CTYPE_MUSIC_IT     0x20004

/* BASS_ChannelIsActive results */
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_PAUSED  3

/* Sync types (BASS_ChannelSetSync) */
#define BASS_SYNC_END      2           /* the channel has ended */
#define BASS_SYNC_MIXTIME  0x40000000  /* when decoded rather than when heard */
#define BASS_SYNC_MESSAGE  0x20000000  /* post the message numbered "proc" to the BASS_Init window,
                                          with the sync's handle as wParam and its user
                                          value as lParam */
#define BASS_SYNC_ONETIME  0x80000000  /* remove the sync once it has fired */

/* Called from the library's mixing thread (or the BASS_ChannelGetData caller's thread for
 * a decoding channel). */
typedef void (CALLBACK SYNCPROC)(HSYNC handle, DWORD channel, DWORD data, DWORD user);

typedef struct BASS_CHANNELINFO {
    DWORD freq;     /* sample rate */
    DWORD chans;    /* channel count */
    DWORD flags;    /* creation flags */
    DWORD ctype;    /* channel-type code */
    DWORD origres;  /* bits per sample of the original data; 0 when it has none */
    HPLUGIN plugin; /* the plug-in that decodes it, or 0 */
} BASS_CHANNELINFO;

typedef struct BASS_PLUGINFORM {
    DWORD ctype;       /* channel-type code */
    const char *name;  /* format description */
    const char *exts;  /* file extension filter, for example "*.flac;*.fla" */
} BASS_PLUGINFORM;

typedef struct BASS_PLUGININFO {
    DWORD version;                   /* plug-in version, as BASS_GetVersion gives it */
    DWORD formatc;                   /* number of formats */
    const BASS_PLUGINFORM *formats;
} BASS_PLUGININFO;

DWORD WINAPI BASS_GetVersion(void);
int WINAPI BASS_ErrorGetCode(void);

/* device -1 is the system's default output (a silent real-time device when there is
 * none), 0 the silent device, 1 onwards the system's output devices. win receives the
 * messages of BASS_SYNC_MESSAGE syncs. */
BOOL WINAPI BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const GUID *dsguid);
BOOL WINAPI BASS_Free(void);
/* The name of an output device, numbered as BASS_Init numbers them from 1; NULL past the
 * last. */
const char *WINAPI BASS_GetDeviceDescription(DWORD device);
BOOL WINAPI BASS_SetConfig(DWORD option, DWORD value);
BOOL WINAPI BASS_SetVolume(DWORD volume);

HPLUGIN WINAPI BASS_PluginLoad(const char *file, DWORD flags);
BOOL WINAPI BASS_PluginFree(HPLUGIN handle); /* 0: every plug-in */
const BASS_PLUGININFO *WINAPI BASS_PluginGetInfo(HPLUGIN handle);

HSTREAM WINAPI BASS_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags);
BOOL WINAPI BASS_StreamFree(HSTREAM handle);
/* A length of 0 means the rest of the file; freq 0 means the BASS_Init rate. */
HMUSIC WINAPI BASS_MusicLoad(BOOL mem, const void *file, QWORD offset, DWORD length, DWORD flags, DWORD freq);
BOOL WINAPI BASS_MusicFree(HMUSIC handle);

BOOL WINAPI BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO *info);
QWORD WINAPI BASS_ChannelGetLength(DWORD handle);               /* all bits set on failure */
float WINAPI BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos); /* negative on failure */
QWORD WINAPI BASS_ChannelSeconds2Bytes(DWORD handle, float pos); /* all bits set on failure */
QWORD WINAPI BASS_ChannelGetPosition(DWORD handle);             /* all bits set on failure */
BOOL WINAPI BASS_ChannelSetPosition(DWORD handle, QWORD pos);
HSYNC WINAPI BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC *proc, DWORD user);
BOOL WINAPI BASS_ChannelRemoveSync(DWORD handle, HSYNC sync);
BOOL WINAPI BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL WINAPI BASS_ChannelPause(DWORD handle);
BOOL WINAPI BASS_ChannelStop(DWORD handle);
DWORD WINAPI BASS_ChannelIsActive(DWORD handle);
/* Additions of this library, which a caller looks up by name (GetProcAddress) so that it
 * still runs with a library that lacks them. */
/* Queues handle to start on the sample after previous's last one, on the same output,
 * without a gap; until then it does not play. FALSE (BASS_ERROR_FORMAT) when the two
 * differ in rate or channel count. Stopping or freeing handle cancels it; when previous
 * has already stopped, handle starts at once. */
BOOL WINAPI BASS_ChannelPlayAfter(DWORD handle, DWORD previous);
typedef BOOL (WINAPI BASS_CHANNELPLAYAFTER_PROC)(DWORD handle, DWORD previous);
/* A factor (0 to 16) that the channel's samples are scaled by in the mix, before the
 * output volume. */
BOOL WINAPI BASS_ChannelSetGain(DWORD handle, float gain);
typedef BOOL (WINAPI BASS_CHANNELSETGAIN_PROC)(DWORD handle, float gain);
/* Cuts a stream down to the bytes [start, end) of it (end all bits set: to its end), from
 * then on its length, positions and end: an image's track plays as a file of its own.
 * A stream is cut once (BASS_ERROR_ALREADY after); the range plays from its start. */
BOOL WINAPI BASS_ChannelSetRange(DWORD handle, QWORD start, QWORD end);
typedef BOOL (WINAPI BASS_CHANNELSETRANGE_PROC)(DWORD handle, QWORD start, QWORD end);

/* Decoding channels only: up to length bytes of samples; all bits set at the end. */
DWORD WINAPI BASS_ChannelGetData(DWORD handle, void *buffer, DWORD length);

/*
 * This library's own, beyond version 2.3: a caller that may run with another library
 * looks it up with GetProcAddress.
 *
 * TRUE while the device BASS_Init opened has failed (unplugged, its sound server gone)
 * and a silent device keeps time in its place; the library takes the device again as
 * soon as it can be opened.
 */
BOOL WINAPI BASS_OutputLost(void);
#define BASS_OUTPUT_LOST_NAME "BASS_OutputLost"
/* Moves the output to another device, numbered as for BASS_Init, while channels play on;
 * one that cannot be opened is lost as above. */
BOOL WINAPI BASS_SetOutputDevice(int device);
#define BASS_SET_OUTPUT_DEVICE_NAME "BASS_SetOutputDevice"

/*
 * Sources: a decoder that a plug-in or an add-on supplies. The library calls one source
 * from one thread at a time; a source never calls back into the library.
 */
typedef struct BASS_SOURCE_FORMAT {
    DWORD freq;     /* sample rate */
    DWORD chans;    /* channel count, 1 to 8 */
    DWORD ctype;    /* channel-type code */
    DWORD origres;  /* bits per sample of the original data */
    QWORD frames;   /* length in sample frames; all bits set when unknown */
} BASS_SOURCE_FORMAT;

typedef struct BASS_SOURCE_FUNCS {
    /* Fills buffer with up to frames frames of 16-bit interleaved samples; returns how
     * many, 0 at the end. */
    DWORD (CALLBACK *read)(void *source, short *buffer, DWORD frames);
    /* Moves to a sample frame; FALSE when that is not possible. */
    BOOL (CALLBACK *seek)(void *source, QWORD frame);
    void (CALLBACK *close)(void *source);
} BASS_SOURCE_FUNCS;

/* Creates a stream over a source; the stream owns it from then on (even on failure, when
 * close is called at once). BASS_STREAM_DECODE is the only flag that applies. */
HSTREAM WINAPI BASS_StreamCreateSource(void *source, const BASS_SOURCE_FUNCS *funcs,
                                       const BASS_SOURCE_FORMAT *format, DWORD flags);

/* The file a plug-in reads: random access, valid until the plug-in's source is closed. */
typedef struct BASS_FILE_ACCESS {
    void *file;
    QWORD (CALLBACK *size)(void *file);
    /* Copies up to length bytes from offset; returns how many were copied. */
    DWORD (CALLBACK *read)(void *file, QWORD offset, void *buffer, DWORD length);
} BASS_FILE_ACCESS;

/* Returns a source when the file is of the plug-in's format, NULL otherwise. flags are
 * the creation flags. */
typedef void *(CALLBACK BASS_PLUGIN_OPEN)(const BASS_FILE_ACCESS *file, DWORD flags,
                                          BASS_SOURCE_FORMAT *format, const BASS_SOURCE_FUNCS **funcs);

#define BASS_PLUGIN_ABI 1

typedef struct BASS_PLUGIN_ENTRY {
    DWORD abi;                     /* BASS_PLUGIN_ABI */
    const BASS_PLUGININFO *info;
    BASS_PLUGIN_OPEN *open;
} BASS_PLUGIN_ENTRY;

/* The one export of a plug-in DLL, by this plain name. */
typedef const BASS_PLUGIN_ENTRY *(WINAPI BASS_PLUGIN_ENTRY_PROC)(void);
#define BASS_PLUGIN_ENTRY_NAME "BASS_PluginEntry"

#ifdef __cplusplus
}
#endif

#endif
