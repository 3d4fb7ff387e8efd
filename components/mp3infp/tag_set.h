// What the library knows about the loaded file: its type, the tag kinds of an MPEG file,
// and the values by name, already in code page 932.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "components/mp3infp/mp3infp_api.h"

namespace mp3infp {

class TagSet {
public:
    DWORD type = kMp3infpNone;
    DWORD tagKinds = 0;

    // Keeps a value under name, up to its first NUL; an empty value is no value, and
    // the first value given for a name stays.
    void add(const std::string& name, std::string text);
    // The value's text, or null. Valid until the set is cleared.
    const char* find(const char* name) const;
    bool has(const std::string& name) const;
    void clear();

private:
    std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace mp3infp
