// The file-information library sinku.dll: its seven entry points, loaded by full path
// from the program's folder. The list owner fills file-information blocks through it.
#pragma once

#include <windows.h>

#include "components/sinku/sinku_api.h"

struct FileInfoLibrary {
    // "\\sinku.dll" in folder, its version asked and the folder handed to it. False
    // when the library cannot be loaded or lacks GetDllVersion; the others may be
    // missing, which makes the calls through them do nothing.
    bool load(const char* folder);
    void release();

    HMODULE module = nullptr;
    SinkuGetDllVersion GetDllVersion = nullptr;
    SinkuSetPath SetPath = nullptr;
    SinkuGetFileFormat GetFileFormat = nullptr;
    SinkuGetFileInfo GetFileInfo = nullptr;
    SinkuGetFileInfoAuto GetFileInfoAuto = nullptr;
    SinkuConvertOne ConvertOne = nullptr;
    SinkuConvertFull ConvertFull = nullptr;
};
