// File information and play lengths: the Player's own measurement first, sinku.dll when
// that gives none. Every length leaves here with half a second added, so that callers
// that keep the whole seconds round to the nearest.
#include <cstring>

#include "lists/list_panel.h"
#include "lists/probe_cache_file.h"
#include "player/player.h"

namespace {

constexpr size_t kPathLimit = 260;

// Zero-fills the block and sets its path. False when the path does not fit: a cut path
// would name another file.
bool preparePath(FileInfoBlock* block, const char* path) {
    std::memset(block, 0, sizeof *block);
    const size_t length = std::strlen(path);
    if (length >= kPathLimit) return false;
    std::memcpy(block->path, path, length + 1);
    return true;
}

}  // namespace

bool ListPanel::fillFileInfo(const char* path, FileInfoBlock* block) {
    if (!path || !block || !preparePath(block, path)) return false;
    if (fileInfo.GetFileInfoAuto) fileInfo.GetFileInfoAuto(block);
    return true;
}

bool ListPanel::probeFile(const char* path, int32_t* format, FileInfoBlock* block, const char* typeName) {
    if (!path || !format || !block || !player) return false;
    uint32_t code = 0;
    double seconds = 0;
    if (!player->findTypeAndLength(path, &code, &seconds, typeName)) return false;
    *format = int32_t(code);
    if (seconds != 0) {
        std::memset(block, 0, sizeof *block);
        block->length = seconds + 0.5;
        return true;
    }
    if (preparePath(block, path) && fileInfo.GetFileInfoAuto) fileInfo.GetFileInfoAuto(block);
    block->length += 0.5;
    return true;
}

bool ListPanel::lookUpLength(const char* path, int32_t format, double* seconds) {
    if (!path || !seconds || format == 0) return false;
    double measured = 0;
    if (player && player->lengthForType(path, uint32_t(format), &measured)) {
        *seconds = measured + 0.5;
        return true;
    }
    FileInfoBlock block;
    if (preparePath(&block, path) && fileInfo.GetFileInfoAuto) fileInfo.GetFileInfoAuto(&block);
    *seconds = block.length + 0.5;
    return true;
}

bool ListPanel::probeFoundFile(const char* path, const FoundItem& found, int32_t* format, double* seconds) {
    if (!path || !format || !seconds || !player) return false;
    if (!probeCache) {
        probeCache = readProbeCacheFile(probeCachePath, probeStamp).release();
    }
    const formats::ProbeKey key{path, found.shown, found.size, found.writeTime};
    const uint32_t today = probeCacheToday();
    formats::ProbeResult known{};
    // The type by the name, which needs no file, is asked for all the same: the cache
    // never makes playable what the Player no longer plays.
    uint32_t type = 0;
    if (probeCache->find(key, today, known) && player->findTypeByExtension(found.shown, &type) &&
        int32_t(type) == known.format) {
        *format = known.format;
        *seconds = known.seconds;
        return true;
    }
    FileInfoBlock block;
    if (!probeFile(path, format, &block, found.shown)) return false;
    *seconds = block.length;
    probeCache->store(key, {*format, block.length}, today);
    return true;
}

void ListPanel::saveProbeCache() {
    if (probeCache && probeCache->changed()) writeProbeCacheFile(*probeCache, probeCachePath);
}
