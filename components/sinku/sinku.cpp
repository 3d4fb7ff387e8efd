// sinku.dll: the file-information library. The player loads it by full path and looks
// its entry points up by plain name (the .def file gives them undecorated).
#include <windows.h>

#include <cstring>
#include <new>

#include "components/sinku/file_description.h"
#include "components/sinku/sinku_api.h"
#include "formats/cp932.h"
#include "platform/entry_barrier.h"
#include "platform/file_reader.h"

namespace {

constexpr int kVersion = 100;

bool describePath(const char* path, sinku::FileDescription& out) {
    if (!path || !*path) return false;
    std::unique_ptr<platform::FileReader> file = platform::FileReader::open(path, platform::kShareAll);
    return file && sinku::describeFile(*file, out);
}

// The block's path, NUL-terminated inside its field whatever the caller left there.
void copyPath(const FileInfoBlock* block, char (&path)[sizeof FileInfoBlock::path]) {
    std::memcpy(path, block->path, sizeof path);
    path[sizeof path - 1] = 0;
}

// A failure, thrown or not, leaves the block as it was.
int fill(FileInfoBlock* block) {
    if (!block) return 0;
    char path[sizeof FileInfoBlock::path];
    copyPath(block, path);
    sinku::FileDescription description;
    if (!describePath(path, description)) return 0;
    block->fileFormat = description.fileFormat;
    formats::cp932CopyCut(block->formatText, sizeof block->formatText, description.formatText,
                          std::strlen(description.formatText));
    block->length = description.seconds;
    return 1;
}

}  // namespace

extern "C" {

int __stdcall GetDllVersion(void) { return kVersion; }

int __stdcall SetPath(const char* folder) { return folder ? 1 : 0; }

int __stdcall GetFileFormat(const char* path) {
    return entryBarrier(0, [&] {
        sinku::FileDescription description;
        return describePath(path, description) ? int(description.fileFormat) : 0;
    });
}

int __stdcall GetFileInfo(FileInfoBlock* block) { return entryBarrier(0, [&] { return fill(block); }); }
int __stdcall GetFileInfoAuto(FileInfoBlock* block) { return entryBarrier(0, [&] { return fill(block); }); }
int __stdcall ConvertOne(FileInfoBlock*) { return 0; }
int __stdcall ConvertFull(FileInfoBlock*) { return 0; }

}  // extern "C"
