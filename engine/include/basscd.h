/*
 * basscd.h: the CD add-on of the audio library. Drives are counted from 0 in the order of
 * their letters; tracks from 0 in the order of the disc's table of contents. A track's
 * stream is 44,100 Hz 16-bit stereo, read raw from the disc, and is an ordinary stream
 * of the library (positions, syncs, BASS_STREAM_DECODE).
 */
#ifndef QP_BASSCD_H
#define QP_BASSCD_H

#include "bass.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BASS_ERROR_NOTAUDIO 43  /* a data track */

/* The drive's letter as 0 for A, 1 for B, ...; all bits set when there is no such drive. */
DWORD WINAPI BASS_CD_GetDriveLetter(DWORD drive);
BOOL WINAPI BASS_CD_IsReady(DWORD drive);
/* All bits set on failure. */
DWORD WINAPI BASS_CD_GetTracks(DWORD drive);
/* Bytes of 44.1 kHz 16-bit stereo (176,400 a second); all bits set on failure and for a
 * data track. */
DWORD WINAPI BASS_CD_GetTrackLength(DWORD drive, DWORD track);
HSTREAM WINAPI BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD flags);

#ifdef __cplusplus
}
#endif

#endif
