#include "mixi/mixi_bridge.h"

MixiBridge* mixiBridge = nullptr;
