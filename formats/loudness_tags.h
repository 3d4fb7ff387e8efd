// Loudness normalisation values from tags: the track and album gains (dB to reach the
// ReplayGain reference) and peaks (linear, 1.0 full scale) that taggers leave as texts
// under REPLAYGAIN_* names, and Opus's R128_* gains (Q7.8 dB against -23 LUFS). Texts
// come from outside and are written by many tools: "+3.5 dB", "-7,12 dB", stray spaces
// and junk after the number are taken; a text with no number, or a value no tagger
// writes, counts as no value.
#pragma once

#include <string_view>

#include "formats/ape_tag.h"
#include "formats/id3v2.h"
#include "formats/vorbis_comment.h"

namespace formats {

struct LoudnessValue {
    bool present = false;
    double value = 0;
    bool r128 = false;  // from an R128 tag, which no ReplayGain tag replaces
};

struct Loudness {
    LoudnessValue trackGain, trackPeak, albumGain, albumPeak;
    bool any() const { return trackGain.present || albumGain.present; }
};

// Beyond these no tagger writes a gain or a peak; such a value is damage.
constexpr double kMaxGainDb = 64.0;
constexpr double kMaxPeak = 64.0;
// R128 gains meet ReplayGain's reference (-18 LUFS) this much higher.
constexpr double kR128ToReplayGainDb = 5.0;

// "[spaces][+|-]digits[.|,digits]..." with anything after; false when there are no digits.
bool parseLoudnessNumber(std::string_view text, double& out);
// A ReplayGain gain text in dB; false when absent or out of range.
bool parseGainText(std::string_view text, double& out);
// A peak text (linear); false unless 0 < peak <= kMaxPeak.
bool parsePeakText(std::string_view text, double& out);
// An R128 gain text: a whole number of 1/256 dB. The result is in ReplayGain's terms.
bool parseR128Text(std::string_view text, double& out);

// Takes one tag item when its key (any case) is one of the loudness names; the first
// value of each kind stays, except that an R128 gain replaces a ReplayGain one (an Opus
// player is to prefer it). True when the key was a loudness name.
bool takeLoudnessItem(std::string_view key, std::string_view text, Loudness& out);

// The items of each kind of tag: ID3v2 TXXX (TXX) frames, APE text items, Vorbis comments.
void readId3v2Loudness(const Id3v2Tag& tag, Loudness& out);
void readApeLoudness(const ApeTag& tag, Loudness& out);
void readVorbisLoudness(const VorbisComments& comments, Loudness& out);

}  // namespace formats
