// The bridge from the module's grids to the host's report generator: a grid's rows are
// written to a data file, and the host process "Vellumor:RunReport" builds the report from it.
//
// The data file (CR LF lines, the system code page): first the field line, one entry per
// column in column order, hidden columns included, joined by "|" ("Field=" caption ",String,"
// caption "," width in pixels), followed by "|Title=" and the title when there is one; then
// one line per reported row, the leaves of the tree depth first in display order (only the
// selected ones when asked), each the cells of the visible columns in column order, every one
// but the grid's first column preceded by "|", cut to 255 characters.
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <string_view>

namespace platform {
class TTreeList;
}

namespace trazelle {

// The report generator's name of a field type code: 0, 9, 10 "String"; 1 to 3 "Integer";
// 4 "Boolean"; 5 "Float"; 6 "Date"; 7 "Time"; 8 "DateTime"; empty for any other code.
std::string_view ReportFieldTypeName(Integer Code);

// The data file's text for the grid.
std::string TreeListDataText(const platform::TTreeList& Grid, std::string_view Title, bool SelectedOnly);
// Writes the data file (replaced); EInOutError when it cannot be written.
void WriteTreeListDataFile(const platform::TTreeList& Grid, std::string_view DataFileName, std::string_view Title,
                           bool SelectedOnly);

// Runs "Vellumor:RunReport" with ProjectFilePath, TemplateFilePath and DataFilePath, each
// whole. False when a path holds "|" or "=" (it would change the parameters; said in status
// pane 2), or when the module has no host.
bool RequestHostReport(std::string_view ProjectPath, std::string_view TemplatePath, std::string_view DataPath);

// The whole report command: a private temporary data file (unique name, readable by the user
// only) with the grid's rows, the host's report generator on it for the project path of the
// document in the user's documents folder, and the file deleted again whatever the host did.
// False, said in status pane 2, when the file cannot be made or written or the host cannot be
// asked.
bool RunTreeListReport(const platform::TTreeList& Grid, std::string_view DocumentName, std::string_view TemplatePath,
                       bool SelectedOnly, std::string_view Title);

// The user's documents folder (drive form; empty when the user has no home folder).
std::string PersonalFolder();

void InstallTreeListReports();
void ResetTreeListReports();

}  // namespace trazelle
