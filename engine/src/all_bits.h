// Every bit set, in the type of the value: what the calls whose 0 is a valid result
// return on failure, and what a source record gives for a length it does not know.
#pragma once

template <class T>
constexpr T kAllBits = T(~T(0));
