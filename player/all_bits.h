// Every bit set, in the type of the value: what the audio library's and its CD add-on's
// calls whose 0 is a valid result return on failure.
#pragma once

template <class T>
constexpr T kAllBits = T(~T(0));
