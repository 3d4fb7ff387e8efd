// The record a general-purpose plug-in hands its host, laid out as the plug-in lays it
// out (32-bit fields: this is a 32-bit program), and the entry point that returns it.
#pragma once

#include <windows.h>

#include <cstdint>

struct GeneralPurposePlugin {
    int32_t version;
    const char* description;
    int (*init)();
    void (*config)();
    void (*quit)();
    HWND parent;         // written by the host
    HINSTANCE instance;  // written by the host
};
static_assert(sizeof(GeneralPurposePlugin) == 28, "the plug-in's 32-bit layout");

constexpr int32_t kGeneralPurposePluginVersion = 0x10;
constexpr char kPluginEntryPoint[] = "winampGetGeneralPurposePlugin";
using PluginEntryPoint = GeneralPurposePlugin* (*)();
