// The entry points of sinku.dll, as the player looks them up by name. All are stdcall:
// the callee removes the arguments. Each returns 1 for done and 0 for not done.
#pragma once

#include "components/sinku/file_info_block.h"

extern "C" {
// The library's version times 100.
typedef int(__stdcall* SinkuGetDllVersion)(void);
// The program's folder; accepted and not needed.
typedef int(__stdcall* SinkuSetPath)(const char* folder);
// The FileFormatCode of a file, 0 when unknown.
typedef int(__stdcall* SinkuGetFileFormat)(const char* path);
// Both fill fileFormat, formatText and length of a block whose path is set; a file that
// cannot be read leaves the block as it was.
typedef int(__stdcall* SinkuGetFileInfo)(FileInfoBlock* block);
typedef int(__stdcall* SinkuGetFileInfoAuto)(FileInfoBlock* block);
// Conversions are not supported: they return 0 and change nothing.
typedef int(__stdcall* SinkuConvertOne)(FileInfoBlock* block);
typedef int(__stdcall* SinkuConvertFull)(FileInfoBlock* block);
}
