// The loudness gain of each stream the Player makes, the queued one included: the
// song's tags read from its file, the choice the settings ask for, and the audio
// library's gain of the channel. Streams play at unity where the library lacks the call.
#include <memory>

#include "formats/file_loudness.h"
#include "platform/file_reader.h"
#include "player/player.h"
#include "settings/settings.h"

LoudnessGain Player::applyLoudness(uint32_t handle, const char* path, bool imageTrack) {
    if (!setGain) return LoudnessGain();
    const LoudnessSettings chosen = {settings ? settings->RG : kLoudnessOff, settings ? settings->RA : int8_t(0),
                                     settings ? settings->RU : int8_t(0)};
    formats::Loudness tags;
    std::unique_ptr<platform::FileReader> file =
        chosen.mode != kLoudnessOff ? platform::FileReader::open(path, platform::kShareAll) : nullptr;
    if (file) tags = formats::readFileLoudness(*file);
    if (imageTrack) {
        if (!tags.albumGain.present) {
            tags.albumGain = tags.trackGain;
            tags.albumPeak = tags.trackPeak;
        }
        tags.trackGain = tags.trackPeak = formats::LoudnessValue();
    }
    const bool shuffled = events.shuffled && events.shuffled(events.owner, notifyWindow);
    const LoudnessGain gain = chooseLoudnessGain(tags, chosen, shuffled);
    return setGain(handle, float(gain.factor)) ? gain : LoudnessGain();
}

void Player::applyLoudnessSettings() {
    if (trackPath[0]) loudness = applyLoudness(channel, trackPath, trackIsImageRange);
    if (queued.channel) queued.loudness = applyLoudness(queued.channel, queued.path, queued.rangeStart != kWholeFile);
    if (nowPlaying.state == 1) panel.showLoudnessHint();
}
