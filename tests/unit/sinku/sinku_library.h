// sinku.dll as the player reaches it: loaded by full path from the shipped folder, entry
// points looked up by plain name. Plus the fixtures and their reference table.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "tests/support/test_paths.h"

#include "components/sinku/sinku_api.h"

class SinkuLibrary {
public:
    SinkuLibrary();
    ~SinkuLibrary();
    HMODULE module() const { return module_; }
    FARPROC find(const char* name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }
    // An entry point as its own function type.
    template <class Function>
    Function entry(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(find(name)));
    }
    // GetFileInfoAuto over a zero-filled block with the path set.
    FileInfoBlock describe(const std::string& path) const;

private:
    HMODULE module_ = nullptr;
    SinkuGetFileInfoAuto getFileInfoAuto_ = nullptr;
};


struct Reference {
    double seconds = 0;
    int kbps = -1;  // -1 when the table gives none
};
// sinku_reference.tsv: the outside readers' lengths and bit rates, by fixture name.
const std::map<std::string, Reference>& references();
