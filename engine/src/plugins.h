// The loaded plug-ins, in load order: each is a DLL whose BASS_PluginEntry export names
// its formats and opens its files.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <vector>

#include "bass.h"
#include "src/stream_readers.h"

namespace engine {

class PluginRegistry {
public:
    HPLUGIN load(const char* file);
    // Unloads one plug-in (or, for 0, all); the caller has freed their channels first.
    bool unload(HPLUGIN handle);
    const BASS_PLUGININFO* info(HPLUGIN handle);
    bool exists(HPLUGIN handle);
    // Offers the file to each plug-in in load order; the first that takes it decodes it.
    std::unique_ptr<Decoder> open(SourcePtr& source, DWORD flags, HPLUGIN& by);

private:
    struct Plugin {
        HPLUGIN handle;
        HMODULE module;
        const BASS_PLUGIN_ENTRY* entry;
    };
    std::mutex mutex_;
    std::vector<Plugin> plugins_;
    HPLUGIN nextHandle_ = 0x7000;
};

}  // namespace engine
