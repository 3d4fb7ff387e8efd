/*
 * Prepares what the song feed's tests run against: a temporary folder filled by plain file copies,
 * a counted hold on the plug-in that shares the host's loaded instance, and a song file put
 * together byte by byte. The folder has to be filled before anything loads from it, and the hold
 * needs the plug-in to be there already.
 */
#include "tests/ui/mixi_test_program.h"

#include <cstdint>
#include <cstdlib>

#include "platform/entry_point.h"
#include "tests/ui/ui_app.h"

MixiProgram::MixiProgram(const char* variant) {
    const std::string dist = std::getenv("QP_DIST") ? std::getenv("QP_DIST") : "";
    for (const char* name : {"bass.dll", "basscd.dll", "sinku.dll", "mp3infp.dll"}) {
        CopyFileA((dist + "\\" + name).c_str(), folder.file(name).c_str(), FALSE);
    }
    if (!variant) return;
    makeFolder(folder.path(), "mixi_plugin");
    const std::string built = std::string(MIXI_TEST_PLUGINS) + "\\" + variant + "\\gen_mixi_for_winamp.dll";
    CopyFileA(built.c_str(), pluginPath().c_str(), FALSE);
}

HeldPlugin::HeldPlugin(const std::string& path)
    : module(LoadLibraryA(path.c_str())),
      log(nullptr),
      ask_(entryPoint<TestAskFunction>(module, "testAsk")),
      blockHost_(entryPoint<TestBlockHostFunction>(module, "testBlockHost")),
      releaseHost_(entryPoint<TestReleaseHostFunction>(module, "testReleaseHost")) {
    // The record is a static of the plug-in, so log may be read only while some hold on the
    // library remains; release leaves the pointer as it is.
    if (auto logOf = entryPoint<TestPluginLogFunction>(module, "testPluginLog")) log = logOf();
}

void HeldPlugin::release() {
    if (module) FreeLibrary(module);
    module = nullptr;
}

bool isLoaded(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

void makeTaggedAiff(const std::string& path, double seconds, const std::string& tag) {
    const uint32_t frames = uint32_t(seconds * 8000);
    std::string bytes;
    auto putBig32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += char(v >> shift);
    };
    // Chunks are padded to an even length, but the size field leaves the pad out: a 5-byte tag
    // adds 8 + 5 + 1 = 14 bytes here and still writes 5 as its size.
    const uint32_t tagChunk = 8 + uint32_t(tag.size() + tag.size() % 2);
    bytes += "FORM";
    putBig32(4 + 8 + 18 + 8 + 8 + frames * 2 + tagChunk);
    bytes += "AIFFCOMM";
    putBig32(18);
    bytes += std::string("\x00\x01", 2);  // one channel
    putBig32(frames);
    // 16 bits at 8,000 Hz, the rate as an 80-bit extended number.
    bytes += std::string("\x00\x10\x40\x0B\xFA\x00\x00\x00\x00\x00\x00\x00", 12);
    bytes += "SSND";
    putBig32(8 + frames * 2);
    bytes.append(8 + frames * 2, '\0');
    bytes += "ID3 ";
    putBig32(uint32_t(tag.size()));
    bytes += tag;
    if (tag.size() % 2) bytes += '\0';
    makeFile(path, bytes);
}
