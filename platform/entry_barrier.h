// The barrier at each entry point of our libraries: nothing thrown inside leaves through
// an interface whose C callers cannot catch it (a C++ exception crossing a stdcall export
// ends the caller's process). The call fails instead, with the value its contract gives
// for failure.
#pragma once

#include <new>

// onThrow, when given, learns whether memory ran out, for a library whose contract has an
// error code for that.
template <class T, class Work>
T entryBarrier(T failure, Work&& work, void (*onThrow)(bool outOfMemory) = nullptr) noexcept {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        if (onThrow) onThrow(true);
    } catch (...) {
        if (onThrow) onThrow(false);
    }
    return failure;
}
