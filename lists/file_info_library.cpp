#include "lists/file_info_library.h"

#include "platform/entry_point.h"
#include "platform/text_util.h"

bool FileInfoLibrary::load(const char* folder) {
    // By full path: a bare name would let a sinku.dll in the current folder (any folder
    // the user has entered) run first.
    char path[MAX_PATH];
    if (!joinPath(path, sizeof path, folder, "sinku.dll")) return false;
    module = LoadLibraryA(path);
    if (!module) return false;
    GetDllVersion = entryPoint<SinkuGetDllVersion>(module, "GetDllVersion");
    SetPath = entryPoint<SinkuSetPath>(module, "SetPath");
    GetFileFormat = entryPoint<SinkuGetFileFormat>(module, "GetFileFormat");
    GetFileInfo = entryPoint<SinkuGetFileInfo>(module, "GetFileInfo");
    GetFileInfoAuto = entryPoint<SinkuGetFileInfoAuto>(module, "GetFileInfoAuto");
    ConvertOne = entryPoint<SinkuConvertOne>(module, "ConvertOne");
    ConvertFull = entryPoint<SinkuConvertFull>(module, "ConvertFull");
    if (!GetDllVersion) {
        release();
        return false;
    }
    GetDllVersion();
    if (SetPath) SetPath(folder);
    return true;
}

void FileInfoLibrary::release() {
    if (module) FreeLibrary(module);
    *this = FileInfoLibrary();
}
