// The report of a list panel's rows: the visible columns (caption and width) and the rows'
// cell texts under a title. The reports subsystem runs the host's report generator on them;
// until it is installed the report is written as a plain text file in the temporary folder
// (a header line with the title, one of the captions and widths, then one line per row, cells
// separated by tabs) and its name is shown in status pane 2.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/base/BaseType.h"
#include "platform/core/Paths.h"
#include "services/ServiceSlot.h"
#include "services/server/StatusBarServices.h"

namespace trazelle {

struct TTreeListReport {
    std::string Title;
    std::string ProjectName;  // the board document's file name
    std::vector<std::pair<std::string, Integer>> Columns;  // caption, width in pixels
    std::vector<std::vector<std::string>> Rows;
};

class TTreeListReportServices {
public:
    virtual ~TTreeListReportServices() = default;
    // The file written; empty when nothing could be written.
    virtual std::string RunTreeListReport(const TTreeListReport& Report) {
        std::string Text = Report.Title + "\r\n";
        for (std::size_t I = 0; I < Report.Columns.size(); ++I)
            Text += (I ? "\t" : "") + Report.Columns[I].first + "=" + std::to_string(Report.Columns[I].second);
        Text += "\r\n";
        for (const std::vector<std::string>& Row : Report.Rows) {
            for (std::size_t I = 0; I < Row.size(); ++I) Text += (I ? "\t" : "") + Row[I];
            Text += "\r\n";
        }
        const std::string File = platform::CreateTempFile("SpreadsheetReport-", ".txt");
        if (File.empty()) return {};
        try {
            platform::WriteFileAtomic(File, Text);
        } catch (const std::exception&) {
            return {};
        }
        ShowStatusText2(Report.Title + " written to " + File);
        return File;
    }
};

TRAZELLE_SERVICE_SLOT(TTreeListReportServices, TreeListReportServices)

}  // namespace trazelle
