// The host of the song-feed service's plug-in.
#pragma once

class MixiBridge {};

extern MixiBridge* mixiBridge;
