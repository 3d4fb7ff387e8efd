/*
 * Loads sinku.dll for the tests, calls it on prepared blocks, and reads the table of expected
 * values. If the library or its entry point is not found, the pointer stays null and describe
 * returns a block holding only the path.
 */
#include "sinku_library.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

SinkuLibrary::SinkuLibrary() {
    std::string path = shipped("sinku.dll");
    module_ = LoadLibraryA(path.c_str());
    // Must follow the load, because the lookup goes through module_.
    getFileInfoAuto_ = entry<SinkuGetFileInfoAuto>("GetFileInfoAuto");
}

SinkuLibrary::~SinkuLibrary() {
    if (module_) FreeLibrary(module_);
}

FileInfoBlock SinkuLibrary::describe(const std::string& path) const {
    FileInfoBlock block;
    std::memset(&block, 0, sizeof block);
    // A path longer than the field is cut and still ends in a NUL.
    std::snprintf(block.path, sizeof block.path, "%s", path.c_str());
    if (getFileInfoAuto_) getFileInfoAuto_(&block);
    return block;
}

const std::map<std::string, Reference>& references() {
    // Parsed once, on the first call; an unreadable file gives an empty map.
    static const std::map<std::string, Reference> table = [] {
        std::map<std::string, Reference> rows;
        std::ifstream in(fixture("sinku_reference.tsv"));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name, seconds, kbps;
            std::getline(fields, name, '\t');
            std::getline(fields, seconds, '\t');
            std::getline(fields, kbps, '\t');
            Reference r;
            r.seconds = std::atof(seconds.c_str());
            r.kbps = kbps.empty() ? -1 : std::atoi(kbps.c_str());
            rows[name] = r;
        }
        return rows;
    }();
    return table;
}
