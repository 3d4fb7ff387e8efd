// The error code of the calling thread's last call, for BASS_ErrorGetCode.
#pragma once

namespace engine {

void setError(int code);
int lastError();

// Sets the code and returns the failure value, so a call can say `return fail(code, 0);`.
template <typename T>
T fail(int code, T value) {
    setError(code);
    return value;
}

}  // namespace engine
