// The Player's construction, start-up and shutdown, and the loading of the audio
// plug-ins.
#include "player/player.h"

#include <cstdio>
#include <cstring>

#include "engine/include/bass.h"
#include "formats/cp932.h"
#include "player/mixer_calls.h"
#include "player/output_devices.h"
#include "platform/status.h"

Player* player = nullptr;

int32_t lastPositionMs = 0;
bool midiViaPlugin = false;
bool seeking = false;

namespace {

// The same scale as the volume bar, so its position can be handed to BASS_SetVolume unchanged.
constexpr DWORD kVolumeMaximum = 255;

bool startAudioLibrary(HWND panelWindow, const char* outputDevice) {
    if (HIWORD(BASS_GetVersion()) != BASSVERSION) return false;
    findOutputCalls();
    // A chosen device that is not there now: the default one, as without a choice.
    const int device = outputDeviceNumber(outputDevice);
    if (!BASS_Init(device, 44100, 0, panelWindow, nullptr) &&
        (device == -1 || !BASS_Init(-1, 44100, 0, panelWindow, nullptr)))
        return false;
    BASS_SetConfig(BASS_CONFIG_MAXVOL, kVolumeMaximum);
    return true;
}

}  // namespace

Player::Player()
    : events(),
      panel(),
      cdLock(nullptr),
      mixer(nullptr),
      mixerControlId(0),
      mixerChannels(0),
      mixerValues(nullptr),
      channel(0),
      endSync(0),
      engine(kEngineNone),
      nowPlaying(),
      channelType(0),
      mciDevice(0),
      displayName(),
      notifyWindow(nullptr),
      queued(),
      playAfter(nullptr),
      setRange(nullptr),
      setGain(nullptr),
      loudness(),
      trackPath(),
      trackIsImageRange(false),
      programDir(),
      volume(0) {
    lastPositionMs = 0;
    midiViaPlugin = false;
    seeking = false;
}

int Player::startUp(HINSTANCE instance, const PlayerPlace& place) {
    const char* dir = place.programDir ? place.programDir : "";
    formats::cp932CopyCut(programDir, sizeof programDir, dir, std::strlen(dir));
    volume = place.volume;
    cdLock = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    if (!place.screen || panel.create(place.mainWnd, instance, this, *place.screen, place.seekBar) != 0) {
        return kPlayerFailed;
    }
    findMixerVolume();
    if (!startAudioLibrary(panel.window, place.outputDevice ? place.outputDevice : "")) return kPlayerFailed;
    findLaterCalls();
    loadPlugins();
    if (!tagLibrary.load(programDir)) return kPlayerFailed;

    panel.updatePanel(PanelEvent::Stopped);
    return 0;
}

// Plug-ins come from the program's own folder and load by full path: the current
// folder follows the folders the user walks, and a folder planted beside a media file
// must never run code in the player.
void Player::loadPlugins() {
    appendFormatTable(formats);
    char pattern[MAX_PATH];
    const int n = std::snprintf(pattern, sizeof pattern, "%s\\bass_plugin\\bass*.dll", programDir);
    if (n < 0 || size_t(n) >= sizeof pattern) return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        char path[MAX_PATH];
        const int m = std::snprintf(path, sizeof path, "%s\\bass_plugin\\%s", programDir, found.cFileName);
        if (m < 0 || size_t(m) >= sizeof path) break;
        const HPLUGIN plugin = BASS_PluginLoad(path, 0);
        if (!plugin) break;
        const BASS_PLUGININFO* info = BASS_PluginGetInfo(plugin);
        if (!info) break;
        const uint32_t first = info->formatc > 0 && info->formats ? info->formats[0].ctype : 0;
        if (first == kTypeMidi) midiViaPlugin = true;
        for (DWORD i = 0; info->formats && i < info->formatc; ++i) {
            addPluginFormats(formats, info->formats[i].ctype, info->formats[i].name, info->formats[i].exts);
        }
        // CD tracks always play through the CD add-on.
        if (first == kTypeCdAudio) BASS_PluginFree(plugin);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

void Player::shutDown() {
    channelType = 0;
    queued = {};  // freed with the library's other channels
    if (cdLock) CloseHandle(cdLock);
    cdLock = nullptr;
    panel.release();
    if (mixer) mixerCalls.close(mixer);
    mixer = nullptr;
    delete[] mixerValues;
    mixerValues = nullptr;
    clearFormats(formats);
    BASS_Free();
    BASS_PluginFree(0);
    tagLibrary.release();
}

bool Player::findTypeByExtension(const char* path, uint32_t* type) {
    // The member hides the free function of the same name, so the leading :: is needed to reach
    // it.
    return ::findTypeByExtension(formats, path, type);
}
