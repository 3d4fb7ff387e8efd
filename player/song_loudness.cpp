// The loudness gain of each stream the Player makes, the queued one included: the
// song's tags read from its file, the choice the settings ask for, and the audio
// library's gain of the channel. Streams play at unity where the library lacks the call.
#include <memory>

#include "formats/file_loudness.h"
#include "platform/file_reader.h"
#include "player/player.h"
#include "settings/settings.h"

LoudnessGain Player::applyLoudness(uint32_t handle, const char* path, const TrackRange* range) {
    const LoudnessSettings chosen = {settings ? settings->RG : kLoudnessOff, settings ? settings->RA : int8_t(0),
                                     settings ? settings->RU : int8_t(0)};
    if (!setGain || chosen.mode == kLoudnessOff) return LoudnessGain();
    formats::Loudness tags;
    if (std::unique_ptr<platform::FileReader> file = platform::FileReader::open(path, platform::kShareAll))
        tags = formats::readFileLoudness(*file);
    if (range) {
        // What the image calls its track is the whole image: the album of its tracks.
        if (!tags.albumGain.present) {
            tags.albumGain = tags.trackGain;
            tags.albumPeak = tags.trackPeak;
        }
        tags.trackGain = tags.trackPeak = formats::LoudnessValue();
    }
    const bool shuffled = events.shuffled && events.shuffled(events.owner, notifyWindow);
    LoudnessGain gain = chooseLoudnessGain(tags, chosen, shuffled);
    if (!setGain(handle, float(gain.factor))) return LoudnessGain();
    return gain;
}
