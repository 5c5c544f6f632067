/*
 * Exports a tree list grid as a text data file and asks the host's report generator to run a
 * template on it. RunTreeListReport creates a temporary file, fills it with TreeListDataText,
 * sends the three paths through RequestHostReport and deletes the file on the way out. Other code
 * reaches this through the bridge object that InstallTreeListReports registers. Failures come back
 * as false, except from WriteTreeListDataFile, which lets exceptions through to its caller.
 */
#include "server/reports/ReportGenerator.h"

#include "platform/core/Paths.h"
#include "platform/core/ScopeExit.h"
#include "platform/gui/TreeList.h"
#include "server/RT_ClientServerInterface.h"
#include "server/reports/ReportDisplay.h"
#include "services/server/StatusBarServices.h"
#include "services/tools/TreeListReportServices.h"

#include <cstdlib>
#include <exception>
#include <vector>

namespace trazelle {

namespace {

constexpr std::size_t MaxRowLength = 255;

// The node itself when it is a leaf (and selected, when asked), else its leaves depth first.
void CollectLeaves(const platform::TTreeListNode& Node, bool SelectedOnly,
                   std::vector<const platform::TTreeListNode*>& Rows) {
    // A node with children never becomes a row itself, and its own selection is not passed down:
    // with SelectedOnly, a selected parent whose leaves are unselected adds nothing.
    if (!Node.HasChildren()) {
        if (!SelectedOnly || Node.Selected()) Rows.push_back(&Node);
        return;
    }
    for (Integer I = 0; I < Node.Count(); ++I) CollectLeaves(*Node.Items(I), SelectedOnly, Rows);
}

class TReportBridge final : public TTreeListReportServices {
public:
    bool RunTreeListReport(const platform::TTreeList& Grid, std::string_view DocumentName,
                           std::string_view TemplatePath, bool SelectedOnly, std::string_view Title) override {
        // The trazelle:: prefix is essential. The member has the same name and parameters as the
        // free function and hides it, so an unqualified call would call itself without end. The
        // same holds for the data file method below.
        return trazelle::RunTreeListReport(Grid, DocumentName, TemplatePath, SelectedOnly, Title);
    }
    bool WriteTreeListDataFile(const platform::TTreeList& Grid, std::string_view FileName, std::string_view Title,
                               bool SelectedOnly) override {
        try {
            trazelle::WriteTreeListDataFile(Grid, FileName, Title, SelectedOnly);
            return true;
        } catch (const std::exception&) {
            // The interface reports failure by its bool alone, so the exception stops here and its
            // text is dropped.
            return false;
        }
    }
};

// Registered by address, so it has static lifetime and remains valid between install and reset.
TReportBridge Bridge;

}  // namespace

// An unknown code gives an empty name, not an error.
std::string_view ReportFieldTypeName(Integer Code) {
    switch (Code) {
        case 0:
        case 9:
        case 10: return "String";
        case 1:
        case 2:
        case 3: return "Integer";
        case 4: return "Boolean";
        case 5: return "Float";
        case 6: return "Date";
        case 7: return "Time";
        case 8: return "DateTime";
        default: return {};
    }
}

// The first line describes the fields and the title, and each following line is one leaf. Columns
// "Name" (width 80) and "Net" (width 60) with the title "Parts" give
// Field=Name,String,Name,80|Field=Net,String,Net,60|Title=Parts. The caption serves as both the
// second and the last name of a field, and each field is declared as String whatever it holds.
std::string TreeListDataText(const platform::TTreeList& Grid, std::string_view Title, bool SelectedOnly) {
    std::string Text;
    for (Integer C = 0; C < Grid.ColumnCount(); ++C) {
        const platform::TTreeListColumn& Column = *Grid.Columns(C);
        if (C > 0) Text += '|';
        Text += "Field=" + Column.Caption + "," + std::string(ReportFieldTypeName(0)) + "," + Column.Caption + "," +
                std::to_string(Column.Width);
    }
    if (!Title.empty()) {
        if (Grid.ColumnCount() > 0) Text += '|';
        Text += "Title=";
        Text += Title;
    }
    Text += "\r\n";

    std::vector<const platform::TTreeListNode*> Rows;
    for (Integer I = 0; I < Grid.Count(); ++I) CollectLeaves(*Grid.Items(I), SelectedOnly, Rows);
    std::string Line;
    for (const platform::TTreeListNode* Row : Rows) {
        Line.clear();
        for (Integer C = 0; C < Grid.ColumnCount(); ++C) {
            if (!Grid.Columns(C)->Visible) continue;
            if (C > 0) Line += '|';
            Line += Row->Values(C);
        }
        // The cut comes before the line end is added, so even a shortened row ends in CR LF. The
        // heading line is not limited.
        if (Line.size() > MaxRowLength) Line.resize(MaxRowLength);
        Text += Line;
        Text += "\r\n";
    }
    return Text;
}

void WriteTreeListDataFile(const platform::TTreeList& Grid, std::string_view DataFileName, std::string_view Title,
                           bool SelectedOnly) {
    platform::WriteFileAtomic(DataFileName, TreeListDataText(Grid, Title, SelectedOnly));
}

bool RequestHostReport(std::string_view ProjectPath, std::string_view TemplatePath, std::string_view DataPath) {
    // All three names are checked before the text is joined, because a "|" or "=" inside one would
    // be read as the start of another parameter.
    for (std::string_view Path : {ProjectPath, TemplatePath, DataPath})
        if (!IsSafeParameterValue(Path)) {
            ShowStatusText2("The report generator is not asked: the name " + std::string(Path) +
                            " holds \"|\" or \"=\"");
            return false;
        }
    std::string Parameters = "ProjectFilePath=" + std::string(ProjectPath) +
                             "|TemplateFilePath=" + std::string(TemplatePath) +
                             "|DataFilePath=" + std::string(DataPath);
    std::vector<char> Buffer(Parameters.begin(), Parameters.end());
    // The zeros terminate the text, which the vector does not do by itself, and leave 1024 bytes
    // beyond it in the writable buffer.
    Buffer.resize(Parameters.size() + 1024, '\0');
    return RunHostProcess("Vellumor:RunReport", Buffer.data(), static_cast<Integer>(Buffer.size()), nullptr);
}

std::string PersonalFolder() {
    const char* Home = std::getenv("HOME");
    // A missing, empty or relative HOME gives an empty folder.
    if (!Home || *Home != '/') return {};
    return platform::FromPosixPath(std::string(Home) + "/Documents");
}

bool RunTreeListReport(const platform::TTreeList& Grid, std::string_view DocumentName, std::string_view TemplatePath,
                       bool SelectedOnly, std::string_view Title) {
    // Made exclusively and readable by the user only; gone again however the report ends.
    const std::string DataFile = platform::CreateTempFile("Qvx", ".tmp");
    if (DataFile.empty()) {
        ShowStatusText2("The report could not be made: no temporary file could be created");
        return false;
    }
    // Set up only once the file exists, so DeleteFile never gets an empty name. The file goes as
    // soon as this function returns, so the host must have finished with the data when
    // RunHostProcess comes back.
    const auto Remove = platform::ScopeExit([&] { platform::DeleteFile(DataFile); });
    try {
        WriteTreeListDataFile(Grid, DataFile, Title, SelectedOnly);
    } catch (const std::exception& E) {
        ShowStatusText2("The report's data could not be written: " + std::string(E.what()));
        return false;
    }
    // Only the last component of the document's name is used; its own folder is replaced by the
    // personal one.
    const std::string ProjectPath = PersonalFolder() + "\\" + FileNameWithoutFolder(DocumentName);
    return RequestHostReport(ProjectPath, TemplatePath, DataFile);
}

void InstallTreeListReports() { InstallTreeListReportServices(&Bridge); }
void ResetTreeListReports() { ResetTreeListReportServices(); }

}  // namespace trazelle
