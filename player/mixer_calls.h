// The system mixer's calls behind the speaker volume, in a table a test can replace:
// machines without a mixer device are common, and the search must be tested anyway.
#pragma once

#include <windows.h>
#include <mmsystem.h>

struct MixerCalls {
    UINT(WINAPI* getNumDevs)();
    MMRESULT(WINAPI* getDevCaps)(UINT_PTR id, LPMIXERCAPSA caps, UINT size);
    MMRESULT(WINAPI* open)(LPHMIXER mixer, UINT id, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    MMRESULT(WINAPI* close)(HMIXER mixer);
    MMRESULT(WINAPI* getLineInfo)(HMIXEROBJ mixer, LPMIXERLINEA line, DWORD flags);
    MMRESULT(WINAPI* getLineControls)(HMIXEROBJ mixer, LPMIXERLINECONTROLSA controls, DWORD flags);
    MMRESULT(WINAPI* setControlDetails)(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);
};

// The system's own calls unless a test has put others in place.
extern MixerCalls mixerCalls;
