// The board file readers and writers as the board document reaches them: the version-5 binary
// file and the ASCII file. The version-3 and version-4 files and the importer and exporter
// plug-ins are not in this version; their tests answer no and their writers refuse.
#pragma once

namespace trazelle {

void InstallBoardFileUnit();
void ResetBoardFileUnit();

}  // namespace trazelle
