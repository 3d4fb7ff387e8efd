/*
 * Keeps the user's settings in memory and in a text file beside the program. Two tables bind each
 * tag to its field, and the same tables serve reading and writing. Loading sets the defaults, lets
 * the file's text overwrite them, then derives the font heights and the edit copies, so a value
 * the file lacks keeps its default. Saving takes the live folder and volume into the fields,
 * formats the first table in full and adds those later tags that differ from their defaults. An
 * empty path means no file: loading then yields the defaults and saving returns false.
 */
#include "settings/settings.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "formats/cp932.h"
#include "formats/settings_text.h"
#include "platform/replace_file.h"

// Null until it is set; code that can run earlier has to test it.
Settings* settings = nullptr;

namespace {

using formats::SettingField;
using formats::SettingKind;

constexpr const char fileName[] = "quorelplayer.ini";
constexpr const char defaultFace[] = "HGP創英角ﾎﾟｯﾌﾟ体";

// The 40 tags of the file as it always was, in file order, each bound to its field of s.
constexpr size_t kSettingCount = 40;

// The entries point into s, so a table must not outlive its Settings object. Text entries carry
// their buffer's size, the others 0.
struct SettingsTable {
    SettingField fields[kSettingCount];
    explicit SettingsTable(Settings& s)
        : fields{
              {"WP", SettingKind::Text, s.WP, sizeof s.WP},
              {"LD", SettingKind::Text, s.LD, sizeof s.LD},
              {"MP", SettingKind::Int8, &s.MP, 0},
              {"PP", SettingKind::Int8, &s.PP, 0},
              {"WS", SettingKind::Int8, &s.WS, 0},
              {"PX", SettingKind::Int32, &s.PX, 0},
              {"PY", SettingKind::Int32, &s.PY, 0},
              {"VL", SettingKind::Int32, &s.VL, 0},
              {"MS", SettingKind::Int8, &s.MS, 0},
              {"MX", SettingKind::Int32, &s.MX, 0},
              {"MY", SettingKind::Int32, &s.MY, 0},
              {"MA", SettingKind::Int8, &s.MA, 0},
              {"ST", SettingKind::Int8, &s.ST, 0},
              {"MT", SettingKind::Int8, &s.MT, 0},
              {"JA", SettingKind::Color, &s.JA, 0},
              {"JB", SettingKind::Int32, &s.mainFont.lfWeight, 0},
              {"JC", SettingKind::UInt8, &s.mainFont.lfItalic, 0},
              {"JD", SettingKind::UInt8, &s.mainFont.lfUnderline, 0},
              {"JE", SettingKind::UInt8, &s.mainFont.lfStrikeOut, 0},
              {"JF", SettingKind::Text, s.mainFont.lfFaceName, sizeof s.mainFont.lfFaceName},
              {"JG", SettingKind::Int32, &s.JG, 0},
              {"JH", SettingKind::Int32, &s.JH, 0},
              {"JI", SettingKind::Int32, &s.JI, 0},
              {"KA", SettingKind::Color, &s.KA, 0},
              {"KB", SettingKind::Int32, &s.statusFont.lfWeight, 0},
              {"KC", SettingKind::UInt8, &s.statusFont.lfItalic, 0},
              {"KD", SettingKind::UInt8, &s.statusFont.lfUnderline, 0},
              {"KE", SettingKind::UInt8, &s.statusFont.lfStrikeOut, 0},
              {"KF", SettingKind::Text, s.statusFont.lfFaceName, sizeof s.statusFont.lfFaceName},
              {"KG", SettingKind::Int32, &s.KG, 0},
              {"KH", SettingKind::Int32, &s.KH, 0},
              {"KI", SettingKind::Int32, &s.KI, 0},
              {"H1", SettingKind::UInt16, &s.H1, 0},
              {"H2", SettingKind::UInt16, &s.H2, 0},
              {"H3", SettingKind::UInt16, &s.H3, 0},
              {"H4", SettingKind::UInt16, &s.H4, 0},
              {"H5", SettingKind::UInt16, &s.H5, 0},
              {"H6", SettingKind::UInt16, &s.H6, 0},
              {"H7", SettingKind::UInt16, &s.H7, 0},
              {"MI", SettingKind::Int8, &s.MI, 0},
          } {}
};

static_assert(sizeof(LONG) == sizeof(int32_t), "lfWeight is bound as a 32-bit field");

// The tags added after the forty: a file without them reads as their defaults.
struct LaterSettingsTable {
    // The position in this array is the index atDefault switches on, so a new tag needs a row here
    // and a case there at the same place.
    SettingField fields[8];
    explicit LaterSettingsTable(Settings& s)
        : fields{{"GP", SettingKind::Int8, &s.GP, 0},
                 {"OD", SettingKind::Text, s.OD, sizeof s.OD},
                 {"CS", SettingKind::Int8, &s.CS, 0},
                 {"RG", SettingKind::Int8, &s.RG, 0},
                 {"RA", SettingKind::Int8, &s.RA, 0},
                 {"RU", SettingKind::Int8, &s.RU, 0},
                 {"RS", SettingKind::Int8, &s.RS, 0},
                 {"RP", SettingKind::Int8, &s.RP, 0}} {}
    // Each is written only when it is not at its default, so that a file of defaults is
    // the forty alone, as it always was.
    bool atDefault(size_t i, const Settings& s) const {
        // GP is the one whose default is not zero or empty: GP = 0 is written and GP = 1 is left
        // out.
        switch (i) {
        case 0: return s.GP == 1;
        case 1: return s.OD[0] == '\0';
        case 2: return s.CS == 0;
        case 3: return s.RG == 0;
        case 4: return s.RA == 0;
        case 5: return s.RU == 0;
        case 6: return s.RS == 0;
        default: return s.RP == 0;
        }
    }
};

// Any ws other than 1 and 2 takes size0. With the default sizes, 0 gives -21, 1 gives 32 and 2
// gives 40; to Windows a negative height is that of the characters, a positive one that of the
// cell.
int32_t heightForSize(int8_t ws, int32_t size0, int32_t size1, int32_t size2) {
    return ws == 2 ? size2 : ws == 1 ? size1 : size0;
}

}  // namespace

Settings::Settings(const char* exeDir) {
    // A cut path names some other file: then there is no settings file at all.
    int n = std::snprintf(path, sizeof path, "%s\\%s", exeDir, fileName);
    // With the path empty, loadSettings opens nothing and writeFile reports failure.
    if (n < 0 || size_t(n) >= sizeof path) path[0] = '\0';
    loadSettings();
}

void Settings::setDefaults() {
    // Only plain fields: zeroing the whole object is its default state.
    static_assert(std::is_trivially_copyable_v<LOGFONTA>);
    // The path lives in the object being zeroed and is set before loading, so it is carried across
    // the memset.
    char keepPath[MAX_PATH];
    std::memcpy(keepPath, path, sizeof path);
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    std::memcpy(path, keepPath, sizeof path);

    mainFont.lfHeight = -21;
    mainFont.lfWeight = FW_NORMAL;
    mainFont.lfCharSet = SHIFTJIS_CHARSET;
    // sizeof counts the terminating zero, so the name is copied complete with its end.
    std::memcpy(mainFont.lfFaceName, defaultFace, sizeof defaultFace);
    // Copied after the main font is filled in, so both start with the same face, weight and
    // character set.
    statusFont = mainFont;
    JG = KG = -21;
    JH = KH = 32;
    JI = KI = 40;
    VL = 204;
    MS = 1;
    GP = 1;
    H1 = 1093;
    H2 = 1104;
    H3 = 3111;
    H4 = 3109;
    H5 = 3112;
    H6 = 1101;
    H7 = 589;
}

void Settings::loadSettings() {
    setDefaults();

    char text[formats::settingsReadLimit + formats::settingsLaterRoom];
    // Stays 0 when the file cannot be opened or read; both tables then get an empty text.
    DWORD got = 0;
    // Whatever another program holds the file open for, this read must not be refused.
    HANDLE file = path[0] ? CreateFileA(path, GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                          : INVALID_HANDLE_VALUE;
    // OPEN_ALWAYS creates a missing file, which then reads as 0 bytes.
    if (file != INVALID_HANDLE_VALUE) {
        if (!ReadFile(file, text, sizeof text, &got, nullptr)) got = 0;
        CloseHandle(file);
    }
    SettingsTable table(*this);
    // The forty see no more of the file than they ever did.
    formats::applySettingsText(formats::ByteView(text, got < formats::settingsReadLimit ? got : formats::settingsReadLimit),
                               table.fields, 40);
    // The later tags are looked for in everything that was read, including what lies beyond the
    // part given to the forty.
    LaterSettingsTable later(*this);
    formats::applySettingsText(formats::ByteView(text, got), later.fields, std::size(later.fields));
    // An empty folder, whether from the defaults or the file, becomes the current directory.
    if (LD[0] == '\0') std::strcpy(LD, ".");

    // The file holds three sizes per font but no height, so the height is derived once WS and the
    // sizes are known: WS = 1 with the default sizes gives 32.
    mainFont.lfHeight = heightForSize(WS, JG, JH, JI);
    statusFont.lfHeight = heightForSize(WS, KG, KH, KI);
    // The edit copies start out equal to the loaded values, so they are taken after the heights
    // are final.
    editMainColor = JA;
    editMainFont = mainFont;
    editStatusColor = KA;
    editStatusFont = statusFont;
}

size_t Settings::formatSettingsText(char* out, size_t capacity) const {
    // The table's constructor wants a writable object because loading shares it; the cast lets
    // this const method use it.
    SettingsTable table(const_cast<Settings&>(*this));
    return formats::formatSettingsText(table.fields, kSettingCount, out, capacity);
}

bool Settings::saveSettings(const LiveSettings& live) {
    // A null folder or a negative volume leaves the stored value as it was, while a volume of 0 is
    // stored. Both fields change in memory even when the write then fails.
    if (live.folder) formats::cp932CopyCut(LD, sizeof LD, live.folder, strlen(live.folder));
    if (live.volume >= 0) VL = live.volume;
    return writeFile();
}

void storableDeviceName(const char* name, char* out, size_t capacity) {
    // ";", CR and LF are below every trail byte of code page 932: a plain scan is safe.
    const size_t length = std::strcspn(name, ";\r\n");
    formats::cp932CopyCut(out, capacity, name, length);
}

bool Settings::writeFile() const {
    char text[formats::settingsWriteLimit + formats::settingsLaterRoom];
    // The forty may use no more than settingsWriteLimit, which keeps the remaining
    // settingsLaterRoom of the buffer for the later tags.
    size_t length = formatSettingsText(text, formats::settingsWriteLimit);
    LaterSettingsTable later(const_cast<Settings&>(*this));
    // Each later tag is formatted alone and added at the current end, with just the room still
    // left as its capacity.
    for (size_t i = 0; i < std::size(later.fields); ++i)
        if (!later.atDefault(i, *this))
            length += formats::formatLaterSettings(&later.fields[i], 1, text + length, sizeof text - length);
    // The text is complete before the file is touched, and the result is that of the replacement.
    return path[0] && replaceFileContents(path, text, length);
}

void Settings::buildMainFont(LOGFONTA* font) const {
    if (!font) return;
    *font = mainFont;
    // Worked out again from the current WS and sizes, because mainFont.lfHeight holds what was
    // derived at the last load and would be out of date if they changed since.
    font->lfHeight = heightForSize(WS, JG, JH, JI);
}

void Settings::buildStatusFont(LOGFONTA* font) const {
    if (!font) return;
    *font = statusFont;
    // As for the main font, but from the status font's own three sizes.
    font->lfHeight = heightForSize(WS, KG, KH, KI);
}
