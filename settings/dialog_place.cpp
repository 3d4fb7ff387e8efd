// The open dialog's place, apart from the dialog itself so that its pages and choosers
// read it without calling back into the dialog. The dialog is modal: one at a time, on
// the main thread.
#include "settings/settings_dialog.h"

namespace {

const SettingsDialogPlace kNoPlace = {};
const SettingsDialogPlace* openPlace = nullptr;

}  // namespace

const SettingsDialogPlace& openDialogPlace() { return openPlace ? *openPlace : kNoPlace; }

void setOpenDialogPlace(const SettingsDialogPlace* place) { openPlace = place; }
