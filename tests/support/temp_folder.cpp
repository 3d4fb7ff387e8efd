/*
 * Names a folder from the process id and a count kept for the whole process, creates it, and
 * deletes the tree when the object dies.
 */
#include "temp_folder.h"

#include <shellapi.h>

#include <cstdio>
#include <fstream>
#include <sstream>

TempFolder::TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    static int serial = 0;
    char name[MAX_PATH];
    // GetTempPathA ends its result with a backslash, so the name follows directly. The process id
    // keeps parallel test processes apart, the count the folders of one process.
    std::snprintf(name, sizeof name, "%sqp-test-%lu-%d", base, GetCurrentProcessId(), ++serial);
    CreateDirectoryA(name, nullptr);
    path_ = name;
}

TempFolder::~TempFolder() {
    // SHFileOperation wants a double NUL at the end of its list.
    std::string from = path_ + '\0';
    SHFILEOPSTRUCTA op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationA(&op);
}

void TempFolder::write(const char* name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
}

std::string TempFolder::read(const char* name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
