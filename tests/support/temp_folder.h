// A fresh folder under the system's temporary folder, removed with what it holds.
#pragma once

#include <windows.h>

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const char* name) const { return path_ + "\\" + name; }

    void write(const char* name, const std::string& bytes) const;
    std::string read(const char* name) const;

private:
    std::string path_;
};
