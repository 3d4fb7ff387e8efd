// The values the library answers, taken from each kind of tag: title (INAM), artist
// (IART), album (IPRD) and track number (TRACK), plus the engineer (IENG) of RIFF INFO.
// Each adds the names with the given suffix and returns true when it added any.
#pragma once

#include <string>
#include <vector>

#include "components/mp3infp/tag_set.h"
#include "formats/ape_tag.h"
#include "formats/id3v1.h"
#include "formats/id3v2.h"
#include "formats/mp4_tags.h"
#include "formats/riff_info.h"
#include "formats/vorbis_comment.h"

namespace mp3infp {

bool addId3v2Values(const formats::Id3v2Tag& tag, const std::string& suffix, TagSet& set);
bool addId3v1Values(const formats::Id3v1Tag& tag, const std::string& suffix, TagSet& set);
bool addApeValues(const formats::ApeTag& tag, const std::string& suffix, TagSet& set);
bool addRiffInfoValues(const std::vector<formats::RiffInfoItem>& items, const std::string& suffix,
                       TagSet& set);
bool addVorbisValues(const formats::VorbisComments& comments, TagSet& set);
// The track number goes by "TRACK1", as the names of MP4 files have it.
bool addMp4Values(const formats::Mp4Tags& tags, TagSet& set);

}  // namespace mp3infp
