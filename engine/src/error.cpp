/*
 * Keeps one error code per thread, starting at 0, until overwritten.
 */
#include "src/error.h"

namespace engine {

namespace {
thread_local int threadError = 0;
}

void setError(int code) { threadError = code; }
int lastError() { return threadError; }

}  // namespace engine
