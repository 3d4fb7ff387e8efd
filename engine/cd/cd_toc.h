// Where a track's audio lies on the disc.
#pragma once

#include "cd/cd_drive.h"

namespace cd {

// The sectors of track `track` (from 0): from its start up to the next track's, or the
// lead-out; an audio track followed by a data track (a second session) ends before the
// gap between the sessions. False for a data track or a track that is not there.
bool trackSectors(const Toc& toc, unsigned track, uint32_t& start, uint32_t& count);

}  // namespace cd
