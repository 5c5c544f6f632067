// The report command of the module's grids (the list panel, the navigator, the rule list of
// the design rules dialog, the pad layer editor): the grid's rows go to the host's report
// generator through a data file. The reports unit installs it when the module starts.
#pragma once

#include "services/ServiceSlot.h"

#include <string_view>

namespace platform {
class TTreeList;
}

namespace trazelle {

class TTreeListReportServices {
public:
    virtual ~TTreeListReportServices() = default;
    // Writes the grid's data file (its field line, then its leaves in display order, or only
    // the selected ones) to a private temporary file, asks the host's report generator for a
    // report of it with the title and deletes the file again. DocumentName: the board
    // document's file name. False, with the reason in status pane 2, when no report could be
    // asked for.
    virtual bool RunTreeListReport(const platform::TTreeList& /*Grid*/, std::string_view /*DocumentName*/,
                                   std::string_view /*TemplatePath*/, bool /*SelectedOnly*/,
                                   std::string_view /*Title*/) {
        return false;
    }
    // Only the data file, written to FileName (replaced); false when it cannot be written.
    virtual bool WriteTreeListDataFile(const platform::TTreeList& /*Grid*/, std::string_view /*FileName*/,
                                       std::string_view /*Title*/, bool /*SelectedOnly*/) {
        return false;
    }
};

TRAZELLE_SERVICE_SLOT(TTreeListReportServices, TreeListReportServices)

}  // namespace trazelle
