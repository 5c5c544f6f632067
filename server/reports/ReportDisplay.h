// What every report of the module shares: the text it collects and writes at once, the
// comma-separated field form, the date and time lines, the names that may go into a host
// parameter text, and the display of a finished report in the host (its text editor, or the
// worksheet server as a table document).
#pragma once

#include "model/base/BaseType.h"

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

// The lines of a report file, collected in memory and written as one file (CR LF line ends,
// the system code page): a report that cannot be written leaves the old file as it was.
struct TReportText {
    std::string FileName;
    std::string Text;

    void Line(std::string_view Line = {}) {
        Text += Line;
        Text += "\r\n";
    }
    // Writes the file: replaced, or with Append the lines follow what the file already holds.
    // False, with Error telling why, when it cannot be written.
    bool Save(bool Append, std::string& Error) const;
};

// Writes the report, and on failure says so in status pane 2 ("The report ... could not be
// written: ..."); the answer tells whether it was written.
bool SaveReport(const TReportText& Report, bool Append = false);

// One comma-separated field: enclosed in double quotes, an inner quote doubled. A field that
// begins with "=", "+", "-" or "@" and is not a plain number (with an optional unit such as
// "mil") gets a leading apostrophe, so that a spreadsheet shows it as text and never runs it
// as a formula.
std::string CsvField(std::string_view Text);

// The width of a report column headed Heading: Minimum unless the heading needs more (its
// length plus 2 once it is at least Minimum - 1 long).
Integer ReportColumnWidth(std::string_view Heading, Integer Minimum);
// The text of a real with two decimals ("12.50").
std::string FixedTwoDecimals(double X);
// A length in whole mils (rounded).
Integer WholeMils(Coord V);
// The width and height of the board's extents, brought up to date, in whole mils (each edge
// rounded before subtracting); 0 by 0 for a board without objects.
void ReportExtent(TBoard& Board, Integer& Width, Integer& Height);
// The last component of a path.
std::string FileNameWithoutFolder(std::string_view Path);

// The current local date ("29/12/2026") and time ("01:02:03") as the reports write them.
std::string ReportDate();
std::string ReportTime();

// Whether a name may be the value of a host parameter text: it holds neither "|" nor "=",
// which would end the value or start another parameter.
bool IsSafeParameterValue(std::string_view Value);

// Shows a finished report in the host: as a table document of the worksheet server
// ("Client:OpenDocument" with "FileName=" and DocumentType "Tabulon"), or in the host's text
// editor as a document of kind "ERC". Nothing while the module's abort flag is set (the user
// stopped the report). A name that cannot go into a parameter text is not opened and said so
// in status pane 2; the answer tells whether the report was handed to the host.
bool OpenReportInHost(std::string_view FileName, bool AsTableDocument);

}  // namespace trazelle
