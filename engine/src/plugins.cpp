#include "src/plugins.h"

#include <cstdio>
#include <string>

#include "src/error.h"
#include "src/file_source.h"
#include "src/source_decoder.h"

namespace engine {

namespace {

QWORD CALLBACK accessSize(void* file) { return static_cast<SourceCursor*>(file)->size(); }

// Through a cursor that reads ahead: plug-ins' libraries ask for a few kilobytes at a
// time, and each read of the file is a call into the system (under Wine a round trip to
// its server, which made FLAC decode at half the speed of libFLAC reading the file itself).
DWORD CALLBACK accessRead(void* file, QWORD offset, void* buffer, DWORD length) {
    auto* cursor = static_cast<SourceCursor*>(file);
    if (!cursor->seek(int64_t(offset), SEEK_SET)) return 0;
    return DWORD(cursor->read(buffer, length));
}

// Owns the file a plug-in's source reads, and outlives that source.
class PluginDecoder final : public Decoder {
public:
    explicit PluginDecoder(SourcePtr source) : source_(std::move(source)), cursor_(*source_) {
        access_.file = &cursor_;
        access_.size = accessSize;
        access_.read = accessRead;
    }
    const BASS_FILE_ACCESS* access() const { return &access_; }
    void attach(std::unique_ptr<Decoder> inner) {
        inner_ = std::move(inner);
        info_ = inner_->info();
    }
    SourcePtr release() { return std::move(source_); }
    size_t read(int16_t* out, size_t frames) override { return inner_->read(out, frames); }
    bool seek(uint64_t frame) override { return inner_->seek(frame); }

private:
    SourcePtr source_;
    SourceCursor cursor_;
    BASS_FILE_ACCESS access_ = {};
    std::unique_ptr<Decoder> inner_;  // declared last: goes first
};

}  // namespace

HPLUGIN PluginRegistry::load(const char* file) {
    if (!file || !*file) return fail(BASS_ERROR_FILEOPEN, HPLUGIN(0));
    // The path given, made whole against the current folder: never a search of the
    // system's folders for a name.
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(file, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return fail(BASS_ERROR_FILEOPEN, HPLUGIN(0));

    std::lock_guard<std::mutex> lock(mutex_);
    HMODULE module = LoadLibraryExA(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return fail(BASS_ERROR_FILEOPEN, HPLUGIN(0));
    for (const Plugin& plugin : plugins_) {
        if (plugin.module == module) {
            FreeLibrary(module);  // the second reference this load took
            return fail(BASS_ERROR_ALREADY, HPLUGIN(0));
        }
    }
    auto entryProc = reinterpret_cast<BASS_PLUGIN_ENTRY_PROC*>(
        reinterpret_cast<void*>(GetProcAddress(module, BASS_PLUGIN_ENTRY_NAME)));
    const BASS_PLUGIN_ENTRY* entry = entryProc ? entryProc() : nullptr;
    if (!entry || entry->abi != BASS_PLUGIN_ABI || !entry->info || !entry->open) {
        FreeLibrary(module);
        return fail(BASS_ERROR_FILEFORM, HPLUGIN(0));
    }
    HPLUGIN handle = ++nextHandle_;
    plugins_.push_back({handle, module, entry});
    setError(BASS_OK);
    return handle;
}

bool PluginRegistry::unload(HPLUGIN handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool found = false;
    for (auto it = plugins_.begin(); it != plugins_.end();) {
        if (handle == 0 || it->handle == handle) {
            FreeLibrary(it->module);
            it = plugins_.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found || handle == 0;
}

const BASS_PLUGININFO* PluginRegistry::info(HPLUGIN handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Plugin& plugin : plugins_)
        if (plugin.handle == handle) return plugin.entry->info;
    return nullptr;
}

bool PluginRegistry::exists(HPLUGIN handle) { return info(handle) != nullptr; }

std::unique_ptr<Decoder> PluginRegistry::open(SourcePtr& source, DWORD flags, HPLUGIN& by) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Plugin& plugin : plugins_) {
        auto decoder = std::make_unique<PluginDecoder>(std::move(source));
        BASS_SOURCE_FORMAT format = {};
        const BASS_SOURCE_FUNCS* funcs = nullptr;
        void* opened = plugin.entry->open(decoder->access(), flags, &format, &funcs);
        if (opened) {
            std::unique_ptr<Decoder> inner = makeSourceDecoder(opened, funcs, format);
            if (inner) {
                decoder->attach(std::move(inner));
                by = plugin.handle;
                return decoder;
            }
        }
        source = decoder->release();
    }
    return nullptr;
}

}  // namespace engine
