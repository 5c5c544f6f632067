// The board file readers and writers as the board document reaches them: the binary files of
// versions 5, 4 and 3 and the ASCII file. The importer and exporter plug-ins are not in this
// version; their tests answer no and their writers refuse.
#pragma once

namespace trazelle {

void InstallBoardFileUnit();
void ResetBoardFileUnit();

}  // namespace trazelle
