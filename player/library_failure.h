// What the audio library and its CD add-on answer for "failed" where 0 is a valid
// result: all bits set, as wide as the call's result.
#pragma once

#include "engine/include/bass.h"

constexpr QWORD kFailedQword = ~QWORD(0);
constexpr DWORD kFailedDword = ~DWORD(0);
