// Looking up a library's entry point by its plain name, as the function type it has.
#pragma once

#include <windows.h>

template <class Function>
Function entryPoint(HMODULE module, const char* name) {
    if (!module) return nullptr;
    // Through a generic function type: GetProcAddress's own type matches no entry point.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
