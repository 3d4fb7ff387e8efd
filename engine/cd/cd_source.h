// A track's stream: raw audio sectors read from the drive a few at a time.
#pragma once

#include "bass.h"
#include "cd/cd_drive.h"

namespace cd {

HSTREAM createTrackStream(std::unique_ptr<CdDrive> drive, uint32_t start, uint32_t sectors, DWORD flags);

}  // namespace cd
