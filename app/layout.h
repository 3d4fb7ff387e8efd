// The running window's layout: the shell's one copy, filled at start-up. The folders
// below read it through the screen.
#pragma once

#include "render/layout.h"

extern Layout layout;
