// mp3infp.dll loaded from the shipped folder, its entry points found by plain name, and
// the fixture folder: what every test of the library starts from.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "tests/support/test_paths.h"
#include <vector>

#include "components/mp3infp/mp3infp_api.h"

class Mp3infpLibrary {
public:
    Mp3infpLibrary();
    ~Mp3infpLibrary();
    Mp3infpLibrary(const Mp3infpLibrary&) = delete;
    Mp3infpLibrary& operator=(const Mp3infpLibrary&) = delete;

    HMODULE module() const { return module_; }
    bool complete() const;

    Mp3infpGetVer getVer = nullptr;
    Mp3infpLoad load = nullptr;
    Mp3infpGetType getType = nullptr;
    Mp3infpGetTagType getTagType = nullptr;
    Mp3infpGetValue getValue = nullptr;
    Mp3infpSetConf setConf = nullptr;

private:
    HMODULE module_ = nullptr;
};


// A line of mp3infp_expected.tsv: a fixture and what the library must answer for it.
struct ExpectedFile {
    std::string file;
    DWORD type = 0;
    DWORD tagKinds = 0;
    std::map<std::string, std::string> values;  // every name not here must be absent
};

// The whole table; empty when the fixtures were not made.
std::vector<ExpectedFile> readExpectedTable();

// The value names of a file type; for MPEG audio those of every tag kind.
std::vector<std::string> valueNames(DWORD type);
