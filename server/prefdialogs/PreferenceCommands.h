// The processes SetupPreferences (the Preferences dialog on the page "Tab" names, Board Layers
// for "Colors", or the preferences from its parameters) and EditClasses (the class browser).
// Joins the setup command slot ahead of the service that held it, registers the dialog's
// pages and installs the class browser for the panels and the pad dialog for the pads.
#pragma once

namespace trazelle {

void InstallPreferenceCommands();
void ResetPreferenceCommands();

}  // namespace trazelle
