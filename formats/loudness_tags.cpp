/*
 * Fills a Loudness from three kinds of tag. The readers for ID3v2, APE and Vorbis tags split an
 * item into a key and a text and hand both to takeLoudnessItem, which finds the key in kNames and
 * lets that row choose the parser and the slot. The gain, peak and R128 parsers share
 * parseLoudnessNumber and add their own range check. Because slots fill in the order items arrive,
 * a caller may run several readers on one Loudness, and the earlier value of a kind wins unless
 * R128 replaces it.
 */
#include "formats/loudness_tags.h"

#include <string>

#include "formats/id3v2_text.h"

namespace formats {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Name {
    const char* key;
    bool (*parse)(std::string_view text, double& out);
    LoudnessValue Loudness::*slot;
    bool r128;
};

constexpr Name kNames[] = {
    {"REPLAYGAIN_TRACK_GAIN", parseGainText, &Loudness::trackGain, false},
    {"REPLAYGAIN_TRACK_PEAK", parsePeakText, &Loudness::trackPeak, false},
    {"REPLAYGAIN_ALBUM_GAIN", parseGainText, &Loudness::albumGain, false},
    {"REPLAYGAIN_ALBUM_PEAK", parsePeakText, &Loudness::albumPeak, false},
    {"R128_TRACK_GAIN", parseR128Text, &Loudness::trackGain, true},
    {"R128_ALBUM_GAIN", parseR128Text, &Loudness::albumGain, true},
};

// The text as bytes of one byte each: gain texts are ASCII, and anything else only has
// to stay unlike the names.
std::string narrowed(const Id3v2Text& text) {
    if (text.encoding != Id3v2TextEncoding::Utf16le) return text.bytes;
    std::string out;
    // A unit whose high byte is not zero becomes '?', which no loudness name contains; an odd last
    // byte is dropped.
    for (size_t i = 0; i + 1 < text.bytes.size(); i += 2)
        out += text.bytes[i + 1] == '\0' ? text.bytes[i] : '?';
    return out;
}

}  // namespace

// For "-7,12 dB" the sign is kept aside, 7 is read, then 0.1 and 0.02 are added, giving -7.12.
// Digits on either side of the point are enough, so ".5" and "5." pass while "-" fails. out
// changes only on success.
bool parseLoudnessNumber(std::string_view text, double& out) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    double number = 0;
    bool digits = false;
    for (; at < text.size() && isDigit(text[at]); ++at, digits = true) number = number * 10 + (text[at] - '0');
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        double scale = 0.1;
        for (++at; at < text.size() && isDigit(text[at]); ++at, digits = true, scale *= 0.1)
            number += (text[at] - '0') * scale;
    }
    if (!digits) return false;
    out = negative ? -number : number;
    return true;
}

bool parseGainText(std::string_view text, double& out) {
    double gain;
    // A digit run long enough to reach infinity also fails this range.
    if (!parseLoudnessNumber(text, gain) || !(gain >= -kMaxGainDb && gain <= kMaxGainDb)) return false;
    out = gain;
    return true;
}

bool parsePeakText(std::string_view text, double& out) {
    double peak;
    if (!parseLoudnessNumber(text, peak) || !(peak > 0 && peak <= kMaxPeak)) return false;
    out = peak;
    return true;
}

bool parseR128Text(std::string_view text, double& out) {
    double steps;
    if (!parseLoudnessNumber(text, steps) || !(steps >= -32768 && steps <= 32767)) return false;
    // -512 steps are -2 dB, which gives 3 dB after the shift of 5.
    out = steps / 256 + kR128ToReplayGainDb;
    return true;
}

bool takeLoudnessItem(std::string_view key, std::string_view text, Loudness& out) {
    for (const Name& name : kNames) {
        if (!equalsIgnoringCase(key, name.key)) continue;
        double value;
        LoudnessValue& slot = out.*name.slot;
        // An R128 row looks only at slot.r128, so it overwrites a ReplayGain gain but not an
        // earlier R128 one; the other rows need an empty slot. A text that fails to parse leaves
        // the slot open for a later duplicate.
        if (name.parse(text, value) && !(name.r128 ? slot.r128 : slot.present)) slot = {true, value, name.r128};
        return true;
    }
    return false;
}

void readId3v2Loudness(const Id3v2Tag& tag, Loudness& out) {
    const std::string_view id = tag.header.major == 2 ? "TXX" : "TXXX";
    for (const Id3v2Frame& frame : tag.frames) {
        Id3v2Text text;
        if (id != frame.id || !readId3v2Text(frame.data, text)) continue;
        // The description, then the value: the two values of the frame.
        const std::string both = narrowed(text);
        // No loudness name holds a '/', so the first one ends the description.
        const size_t cut = both.find('/');
        if (cut != std::string::npos)
            takeLoudnessItem(std::string_view(both).substr(0, cut), std::string_view(both).substr(cut + 1), out);
    }
}

void readApeLoudness(const ApeTag& tag, Loudness& out) {
    for (const ApeItem& item : tag.items)
        if (item.isText()) takeLoudnessItem(item.key, item.text(), out);
}

void readVorbisLoudness(const VorbisComments& comments, Loudness& out) {
    for (const std::string& entry : comments.entries) {
        // Only the first '=' separates; later ones belong to the value.
        const size_t cut = entry.find('=');
        if (cut != std::string::npos)
            takeLoudnessItem(std::string_view(entry).substr(0, cut), std::string_view(entry).substr(cut + 1), out);
    }
}

}  // namespace formats
