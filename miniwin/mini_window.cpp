#include "miniwin/mini_window.h"

MiniWindow* miniWindow = nullptr;
