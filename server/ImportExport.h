// The Export and Import processes: the board written to, or read from, a file of a board format
// the module reads and writes itself (binary versions 5, 4 and 3, ASCII) or of a format of the
// importer and exporter plug-ins; the netlist goes to the board tools. A caller that names the
// format and a usable file runs without a dialog; otherwise the catalogue's "Export File" or
// "Import File" record asks, starting from what was chosen last. Installed at module start-up
// in the format command seam.
#pragma once

namespace trazelle {

void InstallImportExportCommands();
void ResetImportExportCommands();

}  // namespace trazelle
