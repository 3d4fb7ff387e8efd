// What the process holds, counted in ways that work under Wine too, where
// GetGuiResources and GetProcessHandleCount answer 0 and PrivateUsage is 0:
//   - GDI objects: Windows counts them (GetGuiResources); under Wine, the live entries of
//     the process's GDI handle table that the process environment block points to;
//   - windows: the process's top-level, child and message-only windows;
//   - kernel handles: the live values of the process's own handle table;
//   - committed private memory: PagefileUsage.
#pragma once

#include <cstddef>
#include <string>

struct ProcessObjects {
    int gdi = 0;
    int windows = 0;
    int handles = 0;

    bool operator==(const ProcessObjects&) const = default;
    std::string text() const;
};

ProcessObjects countProcessObjects();
size_t committedPrivateBytes();
