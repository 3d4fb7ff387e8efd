// The settings record and its file "quorelplayer.ini" beside the program: every user
// setting, named by its two-letter tag in the file, plus the settings dialog's
// transient state.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct SettingsPages;

// What only the running program knows of the settings, read by the caller when it
// saves: the explorer list's folder (LD), the volume bar's position (VL) and the main
// window's place (PX, PY) when it is not minimised. Each left unset keeps its setting.
struct LiveSettings {
    const char* folder = nullptr;
    int32_t volume = -1;
    bool hasWindowPlace = false;
    POINT windowPlace = {};
};

class Settings {
public:
    // Sets the defaults and reads the file in exeDir (loadSettings).
    explicit Settings(const char* exeDir);

    void loadSettings();
    // Takes LD and VL from the live values and writes the file. True when the file now
    // holds the new text.
    bool saveSettings(const LiveSettings& live = LiveSettings());
    // The settings dialog's OK: its pages read into the record with each change flagged,
    // the folder, volume and window place taken from the live values, the file written.
    void applySettingsDialog(const SettingsPages& pages, const LiveSettings& live);
    // The file's text; at most 1,024 bytes, no NUL added.
    size_t formatSettingsText(char* out, size_t capacity) const;
    void buildMainFont(LOGFONTA* font) const;
    void buildStatusFont(LOGFONTA* font) const;

    const char* filePath() const { return path; }

    // Transient part: never written to the file.
    uint8_t settingsTab;
    LOGFONTA editMainFont;
    COLORREF editMainColor;
    LOGFONTA editStatusFont;
    COLORREF editStatusColor;
    uint8_t settingsDialogOpen;
    uint8_t wallpaperChanged;
    uint8_t explorerModeChanged;
    uint8_t playlistModeChanged;
    uint8_t outlineChanged;
    uint8_t mainFontChanged;
    uint8_t windowSizeChanged;
    uint8_t statusShowChanged;
    uint8_t statusAlignChanged;
    uint8_t statusOutlineChanged;
    uint8_t statusFontChanged;
    uint8_t outputDeviceChanged;
    uint8_t imageListingChanged;

    // Persistent part, in record order.
    char WP[260];
    int8_t MP, PP, WS;
    int32_t PX, PY;
    LOGFONTA mainFont;  // lfWeight, lfItalic, lfUnderline, lfStrikeOut, lfFaceName: JB-JF
    int32_t JG, JH, JI;
    COLORREF JA;
    int8_t ST;
    char LD[260];
    int32_t VL;
    int8_t MS;
    int32_t MX, MY;
    int8_t MA;
    LOGFONTA statusFont;  // KB-KF
    int32_t KG, KH, KI;
    COLORREF KA;
    int8_t MT;
    uint16_t H1, H2, H3, H4, H5, H6, H7;
    int8_t MI;
    // Tags after the forty, written only when they are not at their default.
    int8_t GP;    // 1 plays the next song without a gap
    char OD[32];  // the output device by its name; empty for the system's default
    int8_t CS;    // 1 lists an image cut by a cue sheet beside its tracks, not only as them
    int8_t RG;    // loudness normalisation: 0 off, 1 track gain, 2 album gain, 3 auto
    int8_t RA;    // the pre-amp of songs with loudness tags, in dB
    int8_t RU;    // the gain of songs without them, in dB
    int8_t RS;    // 1 starts with the song that was playing at exit, where it was
    int8_t RP;    // 1 starts that song paused

private:
    void setDefaults();
    bool writeFile() const;
    char path[MAX_PATH];
};

extern Settings* settings;

// RG values.
constexpr int8_t kLoudnessOff = 0, kLoudnessTrack = 1, kLoudnessAlbum = 2, kLoudnessAuto = 3;
// The range of RA and RU, in whole dB.
constexpr int8_t kLoudnessMinDb = -15, kLoudnessMaxDb = 15;

// The form a device name is kept in the settings file, whose values end at ";": cut
// before the first ";" or line break.
void storableDeviceName(const char* name, char* out, size_t capacity);
