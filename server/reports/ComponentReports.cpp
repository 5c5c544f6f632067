/*
 * Builds four reports from a board or a footprint library and writes them as files. Each run
 * gathers its lines in a TReportText in memory and saves once at the end. The two board reports
 * first clear the shared AbortFlag, put the board's own net or component list in order, walk that
 * list and end in Finish, which saves before it shows. The two library reports leave the board's
 * lists in their order and open the text editor directly, without asking AbortFlag.
 */
#include "server/reports/ComponentReports.h"

#include "formats/FootprintLibrary.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/base/ServerHelpers.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Accessors.h"
#include "model/primitives/Padobj.h"
#include "platform/core/Paths.h"
#include "server/Progress.h"
#include "server/RT_ClientServerInterface.h"
#include "server/ServerUtils.h"
#include "server/reports/BoardStatistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace trazelle {

namespace {

// Coord units in one mil, so a Coord of 25000 is 2.5 mils.
constexpr Coord Mil = 10000;

// The comma test looks at the text built so far, not at the field's position. This holds for an
// empty first field too, because CsvField gives at least its two quotes.
std::string CsvLine(std::initializer_list<std::string_view> Fields) {
    std::string Line;
    for (std::string_view F : Fields) {
        if (!Line.empty()) Line += ',';
        Line += CsvField(F);
    }
    return Line;
}

std::string UnitText(const TBoard& Board, Coord V) {
    std::string S;
    UnitCoordToString(Board.IsImperialUnits(), V, S);
    return S;
}

// Saves the report and shows it; the outcome of the run.
TReportOutcome Finish(const TReportText& Report, bool AsTableDocument) {
    // Saving comes first because the host opens the file by its name. SaveReport has already told
    // the user of a failure. The answer of OpenReportInHost is dropped, so Written means that the
    // file was saved, not that it is on screen.
    if (!SaveReport(Report)) return TReportOutcome::NotWritten;
    OpenReportInHost(Report.FileName, AsTableDocument);
    return TReportOutcome::Written;
}

// The library's name, the date and the time, then three empty lines.
void WriteLibraryHeading(TReportText& Report, const TBoard& Board) {
    std::string Name;
    Board.GetFileName(Name);
    Report.Line("PCB Library : " + FileNameWithoutFolder(Name));
    Report.Line("Date        : " + ReportDate());
    Report.Line("Time        : " + ReportTime());
    Report.Line();
    Report.Line();
    Report.Line();
}

}  // namespace

// Takes the first internal plane in the stack whose net name equals this net's. A first match on
// the fifth plane or above ends the search through the break and gives the signal layer text: a
// net on planes 3 and 7 gives "Internal Plane 3", a net on plane 6 alone gives "Signal Layers
// Only".
std::string NetPlaneText(const TBoard& Board, const TNet& Net) {
    std::string Name;
    for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
        const TLayerObject* Plane = Board.GetLayer(L);
        if (!Plane || !Plane->IsInStack()) continue;
        Board.GetPlaneNetName(L, Name);
        if (Name != Net.GetNameView()) continue;
        if (L < eInternalPlane1 + 4) return "Internal Plane " + std::to_string(L - eInternalPlane1 + 1);
        break;
    }
    return "Signal Layers Only";
}

std::string NetLengthText(const TBoard& Board, const TNet& Net) {
    const double Length = static_cast<double>(Net.GetSignalLength());
    if (Board.IsImperialUnits()) return std::to_string(std::llround(Length / Mil)) + " mils";
    // Goes from units to mils to millimetres before rounding: 10000000 units are 1000 mils, 25.4
    // mm, written as "25 mms".
    return std::to_string(std::llround(Length / Mil * 0.0254)) + " mms";
}

const TPad* FindPinOnePad(const TComp& Component) {
    const TPad* Pin = nullptr;
    Component.ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId != ePadObject) return;
        const auto* Pad = static_cast<const TPad*>(P);
        const std::string_view Name = Pad->Name.View();
        // The empty Pin accepts the first pad whatever its name, so null comes back only when
        // there are no pads. After that the order of the children decides: "2", "1", "A1" ends on
        // "A1", while "B2", "C3" stays on "B2".
        if (!Pin || Name == "1" || Name == "A" || Name == "A1") Pin = Pad;
    });
    return Pin;
}

TReportOutcome RunNetStatusReport(TBoard& Board, std::string_view FileName, std::string_view Format) {
    const bool Csv = Format == "CSV";
    // The loop below does not test this flag, but OpenReportInHost shows nothing while it is set,
    // so one left over from an earlier run would hide the finished report.
    AbortFlag = false;
    SetWaitCursor();
    TReportText Report{std::string(FileName), {}};
    const std::string Title = "Nets report For " + platform::ShownPath(FileName);
    const std::string When = "On " + ReportDate() + " at " + ReportTime();
    Report.Line(Csv ? CsvField(Title) : Title);
    Report.Line(Csv ? CsvField(When) : When);
    Report.Line();
    // Sorting can change the head of the list, so Board.Nets is read only after this call. The
    // board keeps the name order once the report is done.
    SortNetsByName(Board);
    ProgressBegin("Preparing Net Report", CountListFrom(Board.Nets));
    for (const TPrimitive* P = Board.Nets; P; P = P->Next) {
        ProgressStep();
        const auto& Net = static_cast<const TNet&>(*P);
        const std::string Name = Net.GetName(), Plane = NetPlaneText(Board, Net), Length = NetLengthText(Board, Net);
        Report.Line(Csv ? CsvLine({Name, Plane, Length}) : Name + "    " + Plane + "  Length:" + Length);
        Report.Line();
    }
    ProgressEnd();
    SetArrowCursor();
    return Finish(Report, Csv);
}

TReportOutcome RunPickPlaceReport(TBoard& Board, std::string_view FileName, std::string_view Format) {
    const bool Csv = Format == "CSV";
    AbortFlag = false;
    SetWaitCursor();
    TReportText Report{std::string(FileName), {}};
    if (Csv) {
        Report.Line(CsvLine(
            {"Designator", "Pattern", "Mid X", "Mid Y", "Ref X", "Ref Y", "Pad X", "Pad Y", "Layer", "Rotation"}));
        Report.Line("\"\"");
    } else {
        std::string Heading = PadRight("Designator", 10) + " " + PadRight("Pattern", 14);
        for (const char* Column : {"Mid X", "Mid Y", "Ref X", "Ref Y", "Pad X", "Pad Y"})
            Heading += PadLeft(Column, 14);
        Report.Line(Heading + PadLeft("TB", 3) + PadLeft("Rotation", 14));
        Report.Line();
    }
    // Reorders the board's own component list, so both the progress count and the loop have to
    // read Board.Components after it.
    Board.OrderComponentsByProximity();
    ProgressBegin("Writing Component Information", CountListFrom(Board.Components));
    // The flag is tested between components, so a stop never leaves half a row in the report.
    for (const TPrimitive* P = Board.Components; P && !AbortFlag; P = P->Next) {
        ProgressStep();
        const auto& C = static_cast<const TComp&>(*P);
        std::string Designator = GetTextString(GetComponentDesignatorText(&C));
        if (Designator.empty()) Designator = "No Text";
        // The middle of the pads' centres; the origin for a component without pads.
        std::int64_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        bool AnyPad = false;
        C.ForEachChild([&](TPrimitive* Child) {
            if (Child->ObjectId != ePadObject) return;
            const auto* Pad = static_cast<const TPad*>(Child);
            // The first pad seeds both corners. If they stayed at zero, the point 0,0 would count
            // as a pad and pull the middle of a distant component towards it.
            if (!AnyPad) {
                X1 = X2 = Pad->X;
                Y1 = Y2 = Pad->Y;
                AnyPad = true;
            }
            X1 = std::min<std::int64_t>(X1, Pad->X);
            X2 = std::max<std::int64_t>(X2, Pad->X);
            Y1 = std::min<std::int64_t>(Y1, Pad->Y);
            Y2 = std::max<std::int64_t>(Y2, Pad->Y);
        });
        // Half way between the outermost pad centres, not their average: pads at X 0, 0 and
        // 3000000 give 1500000 (150 mils), not 1000000. The sum is formed in 64 bits before it is
        // halved and narrowed to Coord.
        const Coord MidX = static_cast<Coord>((X1 + X2) / 2), MidY = static_cast<Coord>((Y1 + Y2) / 2);
        const TPad* Pin = FindPinOnePad(C);
        double Rotation = GetComponentRotation(&C);
        NormalizeAngle(Rotation);
        const Coord OX = Board.OriginX, OY = Board.OriginY;
        // Positions are written relative to the board's origin: with OriginX at 1000000, a middle
        // at 1500000 becomes 500000 units, or 50 mils. The six values must stay in the order of
        // the headings, since both output forms print them by position.
        const std::array<std::string, 6> Coords = {UnitText(Board, MidX - OX),
                                                   UnitText(Board, MidY - OY),
                                                   UnitText(Board, C.GetX() - OX),
                                                   UnitText(Board, C.GetY() - OY),
                                                   UnitText(Board, (Pin ? Pin->X : 0) - OX),
                                                   UnitText(Board, (Pin ? Pin->Y : 0) - OY)};
        // Only eTopLayer gives "T"; a component on any other layer is written as "B".
        const std::string Side = C.Layer == eTopLayer ? "T" : "B";
        const std::string Pattern = GetComponentFootprint(&C);
        if (Csv) {
            Report.Line(CsvLine({Designator, Pattern, Coords[0], Coords[1], Coords[2], Coords[3], Coords[4], Coords[5],
                                 Side, FixedTwoDecimals(Rotation)}));
        } else {
            // The text form cuts a designator to ten characters to hold its column ("CONNECTOR_12"
            // becomes "CONNECTOR_"), while the CSV row keeps it whole.
            std::string Line = PadRight(Designator.substr(0, 10), 10) + " " + PadRight(Pattern, 14);
            for (const std::string& Value : Coords) Line += PadLeft(Value, 14);
            Report.Line(Line + PadLeft(Side, 3) + PadLeft(FixedTwoDecimals(Rotation), 14));
        }
        PollEscapeKey();
    }
    // Kept for the outcome: a stopped report that was saved answers Cancelled, but a failed save
    // answers NotWritten whether or not it was stopped.
    const bool Stopped = AbortFlag;
    Report.Line();
    ProgressEnd();
    SetArrowCursor();
    // A report the user stopped keeps the lines written so far and is not shown.
    const TReportOutcome Outcome = Finish(Report, false);
    return Stopped && Outcome == TReportOutcome::Written ? TReportOutcome::Cancelled : Outcome;
}

TReportOutcome RunLibraryReport(TBoard& Board, std::string_view FileName, const TPCBComponentLibrary& Library) {
    // Each name goes in front of the first one that is not smaller.
    std::vector<std::string> Names;
    Names.reserve(static_cast<std::size_t>(Library.Count()));
    for (Integer I = 0; I < Library.Count(); ++I) {
        const std::string& Name = Library.At(I)->GetName();
        // lower_bound needs Names sorted by the same compare at every step, which inserting at its
        // answer maintains. Names that compare equal are all kept, the later one in front: "R1"
        // followed by "r1" is listed as "r1", "R1". The library's own order is not touched.
        const auto At =
            std::lower_bound(Names.begin(), Names.end(), Name,
                             [](const std::string& A, const std::string& B) { return NaturalNameCompare(A, B) < 0; });
        Names.insert(At, Name);
    }
    TReportText Report{std::string(FileName), {}};
    WriteLibraryHeading(Report, Board);
    Report.Line("Component Count : " + std::to_string(Library.Count()));
    Report.Line();
    Report.Line("Component Name");
    Report.Line(std::string(47, '-'));
    Report.Line();
    for (const std::string& Name : Names) Report.Line(Name);
    if (!SaveReport(Report)) return TReportOutcome::NotWritten;
    OpenInTextEditor(Report.FileName);
    return TReportOutcome::Written;
}

TReportOutcome RunFootprintReport(TBoard& Board, std::string_view FileName, const TPCBComponentLibrary& Library) {
    TReportText Report{std::string(FileName), {}};
    // Without a current footprint the line is still written, with nothing after the colon.
    Report.Line("Component   : " + (Library.Current ? Library.Current->GetName() : std::string()));
    WriteLibraryHeading(Report, Board);
    Integer W = 0, H = 0;
    ReportExtent(Board, W, H);
    const bool Imperial = Board.IsImperialUnits();
    // Inches are the mils of a thousandth of the size, millimetres those of the size itself.
    std::string WText, HText;
    // W and H are whole mils here. A width of 1500 becomes 15000 units on an imperial board, which
    // read as 1.5 mils gives the 1.5 inches; on a metric board it becomes 15000000 units, 38.1 mm.
    CoordToUnitNumber(Imperial, Imperial ? W * 10 : W * Mil, WText);
    CoordToUnitNumber(Imperial, Imperial ? H * 10 : H * Mil, HText);
    Report.Line("Dimension : " + WText + " x " + HText + (Imperial ? " sq in" : " sq mm"));
    Report.Line();

    struct TColumn {
        const char* Heading;
        Integer Width;
    };
    static constexpr std::array<TColumn, 6> Columns = {
        {{"Layer(s)", 20}, {"Pads(s)", 9}, {"Tracks(s)", 11}, {"Fill(s)", 9}, {"Arc(s)", 8}, {"Text(s)", 9}}};
    const auto Widths = [](const TColumn& C) { return ReportColumnWidth(C.Heading, C.Width); };
    // The heading, the layer rows and the totals all go through this one layout, which keeps their
    // columns aligned: the first cell to the left, the counts to the right.
    const auto Row = [&](const std::array<std::string, 6>& Cells) {
        std::string Line = " " + PadRight(Cells[0], Widths(Columns[0]));
        for (std::size_t I = 1; I < Cells.size(); ++I) Line += PadLeft(Cells[I], Widths(Columns[I]));
        return Line;
    };
    std::array<std::string, 6> Heading;
    for (std::size_t I = 0; I < Columns.size(); ++I) Heading[I] = Columns[I].Heading;
    const std::string HeadingLine = Row(Heading);
    // The rule runs two dashes past the heading's text. The widths add up to 66, which with the
    // leading space makes a heading of 67 characters and a rule of one space and 68 dashes.
    const std::string Rule = " " + std::string(HeadingLine.size() - 1 + 2, '-');
    Report.Line(HeadingLine);
    Report.Line(Rule);
    std::array<Integer, 5> Total{};
    for (Integer L = 1; L <= eMultiLayer; ++L) {
        // The order must follow Columns after the layer name, because cells and totals are matched
        // to headings by index alone. A layer with none of these five kinds gets no row.
        const std::array<Integer, 5> Counts = {CountListFrom(Board.Pads[L]), CountListFrom(Board.Tracks[L]),
                                               CountListFrom(Board.Fills[L]), CountListFrom(Board.Arcs[L]),
                                               CountListFrom(Board.Texts[L])};
        if (Counts == std::array<Integer, 5>{}) continue;
        std::string Name = GetLayerDisplayName(L);
        // Leaves at least two blanks in the 20-character layer column before the next one.
        if (Name.size() > 18) Name.resize(18);
        std::array<std::string, 6> Cells = {Name};
        for (std::size_t I = 0; I < 5; ++I) {
            Cells[I + 1] = std::to_string(Counts[I]);
            Total[I] += Counts[I];
        }
        Report.Line(Row(Cells));
    }
    Report.Line(Rule);
    std::array<std::string, 6> Cells = {"Total"};
    for (std::size_t I = 0; I < 5; ++I) Cells[I + 1] = std::to_string(Total[I]);
    Report.Line(Row(Cells));
    if (!SaveReport(Report)) return TReportOutcome::NotWritten;
    OpenInTextEditor(Report.FileName);
    return TReportOutcome::Written;
}

}  // namespace trazelle
