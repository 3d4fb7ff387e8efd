/*
 * Loads mp3infp.dll, binds its functions to members, and reads the table of answers the tests
 * expect. Constructing the object does not report a missing library or function, so a test checks
 * complete() before it calls through the members. The table holds the values that are present,
 * while valueNames gives the names to ask for, and together they let a test check absent values
 * too.
 */
#include "mp3infp_library.h"

#include <fstream>
#include <sstream>

#include "platform/entry_point.h"

namespace {

// Two digits make one byte, so "8140" becomes 0x81 0x40. An odd last digit is dropped, and a pair
// that does not start with a number makes stoi throw.
std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

}  // namespace

Mp3infpLibrary::Mp3infpLibrary() {
    std::string path = shipped("mp3infp.dll");
    module_ = LoadLibraryA(path.c_str());
    getVer = entryPoint<Mp3infpGetVer>(module_, "mp3infp_GetVer");
    load = entryPoint<Mp3infpLoad>(module_, "mp3infp_Load");
    getType = entryPoint<Mp3infpGetType>(module_, "mp3infp_GetType");
    getTagType = entryPoint<Mp3infpGetTagType>(module_, "mp3infp_mp3_GetTagType");
    getValue = entryPoint<Mp3infpGetValue>(module_, "mp3infp_GetValue");
    setConf = entryPoint<Mp3infpSetConf>(module_, "mp3infp_SetConf");
}

Mp3infpLibrary::~Mp3infpLibrary() {
    // The function members point into the module and must not be called after this.
    if (module_) FreeLibrary(module_);
}

bool Mp3infpLibrary::complete() const {
    return getVer && load && getType && getTagType && getValue && setConf;
}

std::vector<std::string> valueNames(DWORD type) {
    const char* bases[] = {"INAM", "IART", "IPRD", "TRACK"};
    std::vector<std::string> names;
    // Four suffixes with four bases give 16 names, from INAM_v1 to TRACK_APE, and IENG_rmp is the
    // 17th.
    if (type == kMp3infpMpeg) {
        for (const char* suffix : {"_v1", "_v2", "_rmp", "_APE"})
            for (const char* base : bases) names.push_back(std::string(base) + suffix);
        names.push_back("IENG_rmp");
    } else if (type == kMp3infpWave) {
        names = {"INAM", "IART", "IENG", "IPRD"};
    } else if (type == kMp3infpMp4) {
        names = {"INAM", "IART", "IPRD", "TRACK1", "TRACK"};
    } else {
        names.assign(std::begin(bases), std::end(bases));
    }
    return names;
}

std::vector<ExpectedFile> readExpectedTable() {
    std::vector<ExpectedFile> rows;
    std::ifstream in(fixture("mp3infp_expected.tsv"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ExpectedFile row;
        std::string type, kinds, value;
        std::getline(fields, row.file, '\t');
        std::getline(fields, type, '\t');
        std::getline(fields, kinds, '\t');
        // The type is decimal and the tag kinds are hexadecimal, so "10" would be ten in the first
        // and sixteen in the second. stoul throws on an empty field, so a line needs both numbers.
        row.type = DWORD(std::stoul(type));
        row.tagKinds = DWORD(std::stoul(kinds, nullptr, 16));
        while (std::getline(fields, value, '\t')) {
            size_t equals = value.find('=');
            // The name ends at the first equals sign and the rest is hex: INAM=8140 stores two
            // bytes under INAM.
            row.values[value.substr(0, equals)] = fromHex(value.substr(equals + 1));
        }
        rows.push_back(row);
    }
    return rows;
}
