// The preference unit's start-up: it makes the module-wide records, answers the preference
// seams of the lower layers from GlobalSystemOptions, gives every new board its option
// records, and loads and saves the system preferences in the settings file.
#pragma once

#include <string_view>

namespace trazelle {

class TSheetColorServices;

// Creates GlobalInteractiveRoutingOptions and GlobalSystemOptions (defaults) and installs the
// seams. FreePreferenceUnit removes the seams and frees the records.
void InstallPreferenceUnit();
void FreePreferenceUnit();

// The sheet colours of the system preferences ("SheetAreaColor", "SheetLineColor",
// "WorkspaceColor2"), for the module's start-up to install as the sheet colour seam.
TSheetColorServices& PreferenceSheetColors();

// Reads sections "SystemOptions" and "ComponentTypeMap" of the settings file into
// GlobalSystemOptions: what cannot be read keeps its default, and in headless mode every
// ignored key is named on stderr. False when the file exists but cannot be read.
bool LoadSystemPreferences(std::string_view FileName);
// Writes both sections into the settings file, keeping every other section and every key this
// version does not know. False when nothing was written (the old file then stays as it was):
// also when that file could not be read at start-up, since what it holds was never loaded.
bool SaveSystemPreferences(std::string_view FileName);

}  // namespace trazelle
