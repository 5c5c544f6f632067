// The process SetupPreferences: the Preferences dialog (on the page "Tab" names, Board Layers
// for "Colors") or the preferences from its parameters. Joins the setup command slot ahead
// of the service that held it, and registers the dialog's pages.
#pragma once

namespace trazelle {

void InstallPreferenceCommands();
void ResetPreferenceCommands();

}  // namespace trazelle
