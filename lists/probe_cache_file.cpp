#include "lists/probe_cache_file.h"

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/text_util.h"
#include "platform/file_reader.h"
#include "platform/replace_file.h"

namespace {

constexpr uint64_t kFileTimesPerDay = 864000000000ull;

uint64_t hashFileStamp(uint64_t hash, const char* exeDir, const char* name) {
    char path[MAX_PATH];
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (joinPath(path, sizeof path, exeDir, name)) GetFileAttributesExA(path, GetFileExInfoStandard, &data);
    const DWORD fields[] = {data.nFileSizeLow, data.nFileSizeHigh, data.ftLastWriteTime.dwLowDateTime,
                            data.ftLastWriteTime.dwHighDateTime};
    return formats::fnv1a64(fields, sizeof fields, hash);
}

}  // namespace

uint64_t probeCacheStamp(const char* exeDir) {
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof computer;
    GetComputerNameA(computer, &length);
    // No volume serial number: under Wine, asking for it on a drive that is a Unix folder
    // reads the disk device, and a start-up hung there for minutes. The entries carry
    // each file's size and time anyway.
    uint64_t hash = formats::fnv1a64(computer, sizeof computer);
    if (!exeDir) return hash;
    // The MIDI plug-in measures MIDI lengths where it is; without it the file-information
    // library gives them.
    for (const char* library : {"sinku.dll", "bass.dll", "bass_plugin\\bassmidi.dll"}) {
        hash = hashFileStamp(hash, exeDir, library);
    }
    return hash;
}

uint32_t probeCacheToday() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return uint32_t((uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime) / kFileTimesPerDay);
}

std::unique_ptr<formats::ProbeCache> readProbeCacheFile(const char* path, uint64_t stamp) {
    auto cache = std::make_unique<formats::ProbeCache>(stamp);
    if (!path || !path[0]) return cache;
    std::unique_ptr<platform::FileReader> file = platform::FileReader::open(path, platform::kShareAll);
    if (!file) return cache;
    const uint64_t length = file->size();
    if (length > formats::ProbeCache::kFileLimit) return cache;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    size_t got = 0;
    if (file->readAt(0, bytes.data(), bytes.size(), got) && got == bytes.size()) {
        cache->read(formats::ByteView(bytes.data(), bytes.size()));
    }
    return cache;
}

bool writeProbeCacheFile(const formats::ProbeCache& cache, const char* path) {
    if (!path || !path[0]) return false;
    const std::string bytes = cache.write(probeCacheToday());
    return replaceFileContents(path, bytes.data(), bytes.size());
}
