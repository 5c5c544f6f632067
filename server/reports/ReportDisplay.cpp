/*
 * Holds the common ground of the reports: saving the collected text, quoting CSV fields,
 * formatting widths, lengths and times, and handing a finished file to the host. A report is
 * filled line by line, saved through SaveReport, which turns a failure into a status message, and
 * only then opened. OpenReportInHost depends on the shared AbortFlag and shows nothing while it is
 * set.
 */
#include "server/reports/ReportDisplay.h"

#include "model/base/PcbParam.h"
#include "model/base/ServerHelpers.h"
#include "model/board/Boardobj.h"
#include "platform/core/Paths.h"
#include "server/RT_ClientServerInterface.h"
#include "services/server/StatusBarServices.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>

namespace trazelle {

namespace {

std::string Clock(const char* Format) {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    char Buffer[64];
    std::strftime(Buffer, sizeof Buffer, Format, &Local);
    return Buffer;
}

// Plain ASCII tests, independent of the locale and well defined for negative char values, unlike
// std::isdigit.
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// A signed decimal number, optionally followed by letters only (a unit): "-12.5mil", "+3".
bool IsPlainNumber(std::string_view Text) {
    std::size_t I = 0;
    if (I < Text.size() && (Text[I] == '-' || Text[I] == '+')) ++I;
    const std::size_t DigitsFrom = I;
    while (I < Text.size() && IsDigit(Text[I])) ++I;
    // At least one digit is needed before the point, and after a point at least one more, so "-",
    // "-.5" and "-12." are not numbers. A blank before the unit fails as well: "-5mm" passes, "-5
    // mm" does not.
    if (I == DigitsFrom) return false;
    if (I < Text.size() && Text[I] == '.') {
        ++I;
        const std::size_t FractionFrom = I;
        while (I < Text.size() && IsDigit(Text[I])) ++I;
        if (I == FractionFrom) return false;
    }
    while (I < Text.size() && IsLetter(Text[I])) ++I;
    return I == Text.size();
}

}  // namespace

bool TReportText::Save(bool Append, std::string& Error) const {
    try {
        std::string Old;
        // Reading happens inside the try, so an old file that exists but cannot be read makes the
        // save fail instead of being replaced by the new lines alone. Appending to a missing file
        // simply creates it.
        if (Append && platform::FileExists(FileName)) platform::ReadWholeFile(FileName, Old);
        platform::WriteFileAtomic(FileName, Append ? Old + Text : Text);
        return true;
    } catch (const std::exception& E) {
        Error = E.what();
        return false;
    }
}

bool SaveReport(const TReportText& Report, bool Append) {
    std::string Error;
    if (Report.FileName.empty()) {
        ShowStatusText2("The report could not be written: it has no file name");
        return false;
    }
    if (Report.Save(Append, Error)) return true;
    ShowStatusText2("The report " + platform::ShownPath(Report.FileName) + " could not be written: " + Error);
    return false;
}

std::string CsvField(std::string_view Text) {
    std::string Field = "\"";
    // "-5V" passes as a number with a unit and stays as it is, while -IN"A is written as
    // "'-IN""A".
    if (!Text.empty() && (Text[0] == '=' || Text[0] == '+' || Text[0] == '-' || Text[0] == '@') && !IsPlainNumber(Text))
        Field += '\'';
    for (char C : Text) {
        if (C == '"') Field += '"';
        Field += C;
    }
    Field += '"';
    return Field;
}

Integer ReportColumnWidth(std::string_view Heading, Integer Minimum) {
    const Integer Length = static_cast<Integer>(Heading.size());
    // With a Minimum of 9, a heading of 7 characters gets 9, one of 8 gets 10 and one of 9 gets
    // 11.
    return Length < Minimum - 1 ? Minimum : Length + 2;
}

std::string FixedTwoDecimals(double X) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%.2f", X);
    return Buffer;
}

Integer WholeMils(Coord V) { return static_cast<Integer>(std::lround(static_cast<double>(V) / 10000.0)); }

void ReportExtent(TBoard& Board, Integer& Width, Integer& Height) {
    Width = Height = 0;
    if (!Board.UpdateExtents()) return;
    // Rounding each edge first can differ from rounding the size: edges at 4000 and 16000 round to
    // 0 and 2 and give 2 mils, though 12000 units are only 1.2.
    Width = WholeMils(Board.ExtentX2) - WholeMils(Board.ExtentX1);
    Height = WholeMils(Board.ExtentY2) - WholeMils(Board.ExtentY1);
}

std::string FileNameWithoutFolder(std::string_view Path) {
    const std::size_t Cut = Path.find_last_of("\\/");
    return std::string(Cut == std::string_view::npos ? Path : Path.substr(Cut + 1));
}

std::string ReportDate() { return Clock("%d/%m/%Y"); }
std::string ReportTime() { return Clock("%H:%M:%S"); }

bool IsSafeParameterValue(std::string_view Value) { return Value.find_first_of("|=") == std::string_view::npos; }

bool OpenReportInHost(std::string_view FileName, bool AsTableDocument) {
    if (AbortFlag) return false;
    if (!AsTableDocument) {
        OpenInTextEditor(FileName, "ERC");
        return true;
    }
    if (!IsSafeParameterValue(FileName)) {
        ShowStatusText2("The report " + platform::ShownPath(FileName) +
                        " is not opened: its name holds \"|\" or \"=\"");
        return false;
    }
    std::string Parameters = "FileName=" + std::string(FileName);
    AddStringParameter(Parameters, "DocumentType", "Tabulon");
    std::string Buffer = Parameters;
    // The added zero bytes end the text and leave spare room in the buffer, which is passed as
    // writable together with its full size.
    Buffer.resize(Parameters.size() + 1024, '\0');
    return RunHostProcess("Client:OpenDocument", Buffer.data(), static_cast<Integer>(Buffer.size()), nullptr);
}

}  // namespace trazelle
