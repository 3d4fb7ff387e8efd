// The wave format of the mixer's output, 16-bit PCM, as both system outputs take it:
// the extensible form for more than two channels, which the plain one cannot say.
#pragma once

#include <windows.h>
#include <mmreg.h>

#include <cstdint>

namespace engine {

inline WAVEFORMATEXTENSIBLE pcm16WaveFormat(uint32_t rate, uint32_t channels) {
    // The PCM sub-format of WAVE_FORMAT_EXTENSIBLE.
    static const GUID kPcmSubFormat = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    WAVEFORMATEXTENSIBLE format = {};
    format.Format.wFormatTag = channels > 2 ? WAVE_FORMAT_EXTENSIBLE : WAVE_FORMAT_PCM;
    format.Format.nChannels = WORD(channels);
    format.Format.nSamplesPerSec = rate;
    format.Format.wBitsPerSample = 16;
    format.Format.nBlockAlign = WORD(2 * channels);
    format.Format.nAvgBytesPerSec = rate * format.Format.nBlockAlign;
    if (channels > 2) {
        format.Format.cbSize = sizeof format - sizeof format.Format;
        format.Samples.wValidBitsPerSample = 16;
        format.dwChannelMask = 0;
        format.SubFormat = kPcmSubFormat;
    }
    return format;
}

}  // namespace engine
