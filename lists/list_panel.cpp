#include "lists/list_panel.h"

ListPanel* listPanel = nullptr;
