// The song feed's test set-up: a program folder with the shipped libraries and a build
// of the feed's test plug-in in "mixi_plugin", the plug-in held by the test so that its
// record can be read after the host let go of it, and a tagged song.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "tests/ui/mixi_plugin/test_mixi_plugin.h"

class MixiProgram {
public:
    // variant names a build of the test plug-in; null leaves the plug-in out.
    explicit MixiProgram(const char* variant);

    const std::string& path() const { return folder.path(); }
    std::string pluginPath() const { return folder.path() + "\\mixi_plugin\\gen_mixi_for_winamp.dll"; }
    std::string dummyPath() const { return folder.path() + "\\mixi_plugin\\mixi_dummy.mp3"; }

    TempFolder folder;
};

// The test's own hold on the loaded plug-in.
class HeldPlugin {
public:
    explicit HeldPlugin(const std::string& path);
    ~HeldPlugin() { release(); }
    HeldPlugin(const HeldPlugin&) = delete;
    HeldPlugin& operator=(const HeldPlugin&) = delete;

    void release();
    LRESULT ask(LPARAM code, WPARAM argument = 0) const { return ask_(code, argument); }
    void blockHost(DWORD ms) const { blockHost_(ms); }
    void releaseHost() const { releaseHost_(); }

    HMODULE module;
    TestPluginLog* log;

private:
    TestAskFunction ask_;
    TestBlockHostFunction blockHost_;
    TestReleaseHostFunction releaseHost_;
};

bool isLoaded(const std::string& path);

// A mono 16-bit AIFF of silence at 8,000 Hz with an ID3v2 tag in an "ID3 " chunk.
void makeTaggedAiff(const std::string& path, double seconds, const std::string& tag);
