/*
 * Joins a name to the folder an environment variable holds, or to the current directory when the
 * variable is unset.
 */
#include "tests/support/test_paths.h"

#include <cstdlib>

namespace {

std::string under(const char* variable, const std::string& name) {
    const char* folder = std::getenv(variable);
    return std::string(folder ? folder : ".") + "\\" + name;
}

}  // namespace

std::string fixture(const std::string& name) { return under("QP_FIXTURES", name); }

std::string shipped(const std::string& name) { return under("QP_DIST", name); }
