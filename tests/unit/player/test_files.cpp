#include "test_files.h"

#include <windows.h>

#include <cstdlib>

namespace {

std::string underEnvironment(const char* variable, const char* name) {
    const char* folder = std::getenv(variable);
    return std::string(folder ? folder : ".") + "\\" + name;
}

}  // namespace

std::string fixture(const char* name) { return underEnvironment("QP_FIXTURES", name); }

std::string shipped(const char* name) { return underEnvironment("QP_DIST", name); }

std::string testPlugin(const char* name) { return std::string(PLAYER_TEST_PLUGINS) + "\\" + name; }

bool copyFileTo(const std::string& from, const std::string& to) {
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}
