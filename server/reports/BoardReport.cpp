/*
 * Turns a board into a text report in three stages: settle the options, gather the sections in
 * memory, then save and open the file. Run takes the options from the parameters, or else from the
 * settings file and a dialog, and calls WriteReport, which goes through the option bytes in order
 * and lets the section writers append to Report. The writers share Report and SelectedOnly, so
 * SelectedOnly must be set before they run. One index selects an option's byte, its parameter key,
 * its settings key and its section, so these have to stay in step.
 */
#include "server/reports/BoardReport.h"

#include "model/base/Rt_FastParam.h"
#include "model/base/ServerHelpers.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Text.h"
#include "server/DialogLibraryBinding.h"
#include "server/IniUtil.h"
#include "server/ServerUtils.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace trazelle {

namespace {

constexpr const char* Section = "BoardReportOptions";
constexpr Coord Mil = 10000;
const LayerSet ObjectLayers = LayerSet::Range(1, LastObjectLayer);
TBoardReportOptionsDialog OptionsDialog = nullptr;

// The leading space matches the one TableLine starts with, so Separator(40) is 41 characters long.
std::string Separator(std::size_t Length) { return " " + std::string(Length, '-'); }

bool IsTrue(std::string_view Value) { return platform::SameText(platform::Trim(Value), "True"); }

// A headed table: text columns padded on the right, number columns on the left.
struct TColumn {
    const char* Heading;
    Integer Width;
    bool Number;
};

// Widths pass through ReportColumnWidth with the heading text for the heading row as well as for
// data rows, so both line up as long as they are given the same Columns.
template <std::size_t N>
std::string TableLine(const std::array<TColumn, N>& Columns, const std::array<std::string, N>& Cells) {
    std::string Line = " ";
    for (std::size_t I = 0; I < N; ++I) {
        const Integer W = ReportColumnWidth(Columns[I].Heading, Columns[I].Width);
        Line += Columns[I].Number ? PadLeft(Cells[I], W) : PadRight(Cells[I], W);
    }
    return Line;
}

template <std::size_t N>
std::string HeadingLine(const std::array<TColumn, N>& Columns) {
    std::array<std::string, N> Cells;
    for (std::size_t I = 0; I < N; ++I) Cells[I] = Columns[I].Heading;
    return TableLine(Columns, Cells);
}

// Calls Proc for every object of the kind on layers 1 to 75.
template <class T, class F>
void ForEachOf(const TBoard& Board, TObjectId Id, F&& Proc) {
    // The cast is unchecked; it holds because the object mask asks for just the kind named by Id,
    // so T must be the class of that Id.
    Board.ForEachObject([&](TPrimitive* P) { Proc(static_cast<const T&>(*P)); }, ObjectBit(Id), ObjectLayers, 0);
}

Integer CountList(const TPrimitive* Head, bool SelectedOnly) {
    Integer N = 0;
    for (const TPrimitive* P = Head; P; P = P->Next)
        if (!SelectedOnly || P->GetSelected()) ++N;
    return N;
}

}  // namespace

// Report is built from the FileName member, which is declared before it and so already filled;
// AFileName has been moved from by then. The board is held by reference and must outlive the
// reporter.
TBoardReporter::TBoardReporter(TBoard& ABoard, std::string AFileName, std::string AParameters)
    : Board(ABoard), FileName(std::move(AFileName)), Parameters(std::move(AParameters)), Report{FileName, {}} {}

// "All" is applied first so that a single key can take a section back out: All true with one
// section key false gives every section but that one. A false "All" clears nothing, yet it counts
// as found, so Run then shows no dialog.
bool TBoardReporter::ReadParameters(std::string_view Text) {
    bool Any = false;
    std::string Value;
    if (GetParameter(Text, "All", Value)) {
        Any = true;
        if (IsTrue(Value))
            for (std::size_t B = BoardReportFirstSection; B <= BoardReportLastSection; ++B) Options.Bytes()[B] = 1;
    }
    // Starts at 0, while LoadOptions and SaveOptions start at 1: byte 0 can come from the
    // parameters but is not kept in the settings file.
    for (std::size_t B = 0; B < BoardReportOptionCount; ++B)
        if (GetParameter(Text, BoardReportParameterKeys[B], Value)) {
            Any = true;
            Options.Bytes()[B] = IsTrue(Value) ? 1 : 0;
        }
    return Any;
}

void TBoardReporter::LoadOptions() {
    std::string Ini;
    GetServerIniPath(Ini);
    SetIniFileName(Ini);
    for (std::size_t B = 1; B < BoardReportOptionCount; ++B)
        Options.Bytes()[B] = IniReadBoolean(Section, BoardReportSettingsKeys[B], false) ? 1 : 0;
}

void TBoardReporter::SaveOptions() const {
    std::string Ini;
    GetServerIniPath(Ini);
    SetIniFileName(Ini);
    try {
        for (std::size_t B = 1; B < BoardReportOptionCount; ++B)
            IniWriteBoolean(Section, BoardReportSettingsKeys[B], Options.Bytes()[B] != 0);
    } catch (...) {
        // A settings file that cannot be written keeps its old choices; the report still runs.
    }
}

// An installed dialog takes precedence over the library's. Without a binding the answer is false,
// which Run reports as Cancelled.
bool TBoardReporter::EditOptions() {
    if (OptionsDialog) return OptionsDialog(Options);
    TDialogLibraryBinding* Binding = DialogLibraryBinding();
    return Binding && Binding->RunChangeBoardReportOptionsDialog(&Options);
}

void InstallBoardReportOptionsDialog(TBoardReportOptionsDialog Dialog) { OptionsDialog = Dialog; }

TReportOutcome TBoardReporter::Run() {
    for (std::size_t B = BoardReportFirstSection; B <= BoardReportLastSection; ++B) Options.Bytes()[B] = 0;
    if (!ReadParameters(Parameters)) {
        LoadOptions();
        if (!EditOptions()) return TReportOutcome::Cancelled;
        // Saved before the report is written, so confirmed choices are kept even when the report
        // file cannot be saved.
        SaveOptions();
    }
    // Copied once the options are final, since the writers go by this flag and not by Options. A
    // WriteReport called without Run uses the flag the last Run left, or false if there was none.
    SelectedOnly = Options.SelectedObjects != 0;
    return WriteReport() ? TReportOutcome::Written : TReportOutcome::NotWritten;
}

bool TBoardReporter::Counted(const TPrimitive& P) const { return !SelectedOnly || P.GetSelected(); }

std::string TBoardReporter::LengthText(Coord V) const {
    const bool Imperial = Board.IsImperialUnits();
    std::string Own, Other;
    FormatCoordInUnit(Imperial, V, Own);
    FormatCoordInUnit(!Imperial, V, Other);
    return Own + " (" + Other + ")";
}

bool TBoardReporter::WriteReport() {
    SetWaitCursor();
    // Starts from an empty report, so a second call does not repeat the text of the first; adding
    // to an existing file is left to SaveReport.
    Report = TReportText{FileName, {}};
    std::string BoardFile;
    Board.GetFileName(BoardFile);
    Report.Line("Specifications For " + FileNameWithoutFolder(BoardFile));
    Report.Line("On " + ReportDate() + " at " + ReportTime());
    Report.Line();
    const std::uint8_t* On = Options.Bytes();
    if (On[1]) WriteBoardSpecifications();
    if (On[2]) WriteLayerInformation();
    if (On[3]) WriteLayerPairs();
    if (On[4]) WriteHoleSizes(false);
    if (On[5]) WriteHoleSizes(true);
    for (std::size_t B = 6; B <= 25; ++B)
        if (On[B]) WriteValueTables(B);
    if (On[26]) WriteRoutingInformation();
    const bool Saved = SaveReport(Report, Options.AppendFile != 0);
    SetArrowCursor();
    if (Saved) OpenReportInHost(FileName, false);
    return Saved;
}

void TBoardReporter::WriteBoardSpecifications() {
    Integer W = 0, H = 0;
    ReportExtent(Board, W, H);
    const bool Imperial = Board.IsImperialUnits();
    const char* Labels[] = {"Size Of board ", "Equivalent 14 pin components ", "Components on board "};
    std::size_t Longest = 30;
    for (const char* L : Labels) Longest = std::max(Longest, std::string_view(L).size());
    const Integer Width = static_cast<Integer>(Longest + 2);

    std::string WText, HText;
    CoordToUnitNumber(Imperial, W * 10, WText);
    CoordToUnitNumber(Imperial, H * 10, HText);
    Report.Line(PadRight(Labels[0], Width) + WText + " x " + HText + (Imperial ? " sq in" : " sq m"));

    Integer ComponentPads = 0, Components = 0;
    ForEachOf<TPad>(Board, ePadObject, [&](const TPad& P) {
        if (P.GetInComponent() && Counted(P)) ++ComponentPads;
    });
    Components = CountList(Board.Components, SelectedOnly);
    // Converts one side length, not an area: mils to inches, or to millimetres rounded to steps of
    // 0.025. A side of 100 mils is 2.54 mm or 101.6 steps, which rounds to 102 steps and gives
    // 2.55.
    const auto ReportArea = [Imperial](Integer Mils) {
        if (Imperial) return Mils * 0.001;
        return std::round(Mils * 0.0254 / 0.025) * 0.025;
    };
    // Board area per 14 component pads: 2 in by 3 in with 28 such pads gives 6 * 14 / 28 = 3. With
    // no counted pads the result is 0, which avoids a division by zero.
    const double Area =
        ComponentPads > 0 ? ReportArea(W) * ReportArea(H) * 14.0 / static_cast<double>(ComponentPads) : 0.0;
    Report.Line(PadRight(Labels[1], Width) + FixedTwoDecimals(Area) + (Imperial ? " sq in" : " sq mm") + "/" +
                "14 pin component");
    Report.Line(PadRight(Labels[2], Width) + std::to_string(Components));
    Report.Line();
}

void TBoardReporter::WriteLayerInformation() {
    static constexpr std::array<TColumn, 7> Columns = {{{"Layer", 20, false},
                                                        {"Route", 10, true},
                                                        {"Pads", 8, true},
                                                        {"Tracks", 8, true},
                                                        {"Fills", 8, true},
                                                        {"Arcs", 8, true},
                                                        {"Text", 8, true}}};
    const std::string Heading = HeadingLine(Columns);
    // Heading already holds the leading space that Separator adds, hence the - 1; the + 2 lets the
    // rule run two characters past the heading.
    const std::string Rule = Separator(Heading.size() - 1 + 2);
    Report.Line(Heading);
    Report.Line(Rule);

    // The order of collection is the order of the rows: the layer stack's chain, then the enabled
    // mechanical layers, then the fixed ids.
    std::vector<Integer> Layers;
    if (Board.LayerStack)
        Board.LayerStack->ForEachInChain([&](const TLayerObject* L) { Layers.push_back(L->LayerId); });
    for (Integer L = eMechanical1; L < eMechanical1 + 16; ++L)
        if (const TLayerObject* Object = Board.GetLayer(L); Object && Object->MechanicalEnabled) Layers.push_back(L);
    for (Integer L : {33, 34, 35, 36, 37, 38, 55, 56, 73, 74}) Layers.push_back(L);

    std::array<Integer, 5> Total{};
    for (Integer L : Layers) {
        // The object lists are indexed by layer number, so an id outside 1 to LastObjectLayer must
        // be dropped before the reads below.
        if (L < 1 || L > LastObjectLayer) continue;
        const std::array<Integer, 5> Counts = {
            CountList(Board.Pads[L], SelectedOnly), CountList(Board.Tracks[L], SelectedOnly),
            CountList(Board.Fills[L], SelectedOnly), CountList(Board.Arcs[L], SelectedOnly),
            CountList(Board.Texts[L], SelectedOnly)};
        // Layers with nothing to count get no row; when only selected objects count, that includes
        // layers whose objects are all unselected.
        if (Counts == std::array<Integer, 5>{}) continue;
        std::string Name;
        if (const TLayerObject* Object = Board.GetLayer(L)) Name = Object->Name;
        if (Name.size() > 18) Name.resize(18);
        std::array<std::string, 7> Cells = {Name, ""};
        for (std::size_t I = 0; I < 5; ++I) {
            Cells[I + 2] = std::to_string(Counts[I]);
            Total[I] += Counts[I];
        }
        Report.Line(TableLine(Columns, Cells));
    }
    Report.Line(Rule);
    std::array<std::string, 7> Cells = {"Total", ""};
    for (std::size_t I = 0; I < 5; ++I) Cells[I + 2] = std::to_string(Total[I]);
    Report.Line(TableLine(Columns, Cells));
    Report.Line();
    Report.Line();
}

void TBoardReporter::WriteLayerPairs() {
    static constexpr std::array<TColumn, 2> Columns = {{{"Layer Pair", 30, false}, {"Vias", 8, true}}};
    Report.Line(HeadingLine(Columns));
    Report.Line(Separator(40));
    // Indexed directly by layer 1 to 32, with row and column 0 unused; the range test below keeps
    // other layers from indexing outside the array. The pair is ordered: a via from 1 to 32 and
    // one from 32 to 1 land in different cells and give two rows.
    std::array<std::array<Integer, 33>, 33> Pairs{};
    ForEachOf<TVia>(Board, eViaObject, [&](const TVia& V) {
        if (Counted(V) && V.StartLayer >= 1 && V.StartLayer <= 32 && V.EndLayer >= 1 && V.EndLayer <= 32)
            ++Pairs[V.StartLayer][V.EndLayer];
    });
    Integer Total = 0;
    for (Integer Start = 1; Start <= 32; ++Start)
        for (Integer End = 1; End <= 32; ++End)
            if (const Integer N = Pairs[Start][End]) {
                Total += N;
                Report.Line(TableLine(
                    Columns, {GetLayerDisplayName(Start) + " - " + GetLayerDisplayName(End), std::to_string(N)}));
            }
    Report.Line(Separator(40));
    Report.Line(TableLine(Columns, {"Total", std::to_string(Total)}));
}

void TBoardReporter::WriteHoleSizes(bool Plated) {
    const std::array<TColumn, 3> Columns = {
        {{Plated ? "Plated Hole Size" : "Non-Plated Hole Size", 22, false}, {"Pads", 8, true}, {"Vias", 8, true}}};
    Report.Line();
    Report.Line();
    Report.Line(HeadingLine(Columns));
    Report.Line(Separator(40));
    // Every size of a candidate gives its row, in ascending order, also when only unselected
    // objects have it.
    std::map<Coord, std::pair<Integer, Integer>> Sizes;
    ForEachOf<TPad>(Board, ePadObject, [&](const TPad& P) {
        if (P.Plated != Plated) return;
        auto& Row = Sizes[P.HoleSize];
        if (Counted(P)) ++Row.first;
    });
    // Vias enter just the plated table; in the non-plated one their column stays 0.
    if (Plated)
        ForEachOf<TVia>(Board, eViaObject, [&](const TVia& V) {
            auto& Row = Sizes[V.HoleSize];
            if (Counted(V)) ++Row.second;
        });
    Integer Pads = 0, Vias = 0;
    for (const auto& [Size, Row] : Sizes) {
        Pads += Row.first;
        Vias += Row.second;
        Report.Line(TableLine(Columns, {LengthText(Size), std::to_string(Row.first), std::to_string(Row.second)}));
    }
    Report.Line(Separator(40));
    Report.Line(TableLine(Columns, {"Total", std::to_string(Pads), std::to_string(Vias)}));
}

void TBoardReporter::WriteValueTable(std::string_view Title, const std::map<Integer, Integer>& Histogram,
                                     bool Lengths) {
    // An empty histogram writes nothing at all, so a chosen table without values leaves no heading
    // behind.
    if (Histogram.empty()) return;
    Report.Line();
    Report.Line();
    Report.Line(" " + PadRight(Title, 24) + PadLeft("Count", 9));
    Report.Line(Separator(34));
    Integer Sum = 0;
    for (const auto& [Value, Count] : Histogram) {
        Sum += Count;
        Report.Line(" " + PadRight(Lengths ? LengthText(Value) : std::to_string(Value), 24) +
                    PadLeft(std::to_string(Count), 9));
    }
    Report.Line(Separator(34));
    Report.Line(" " + PadRight("Total", 24) + PadLeft(std::to_string(Sum), 9));
}

// Builds a histogram from value to number of objects for the table that Byte selects, then writes
// it under that byte's settings key. The cases collect through Add, which is where unselected
// objects are filtered out.
void TBoardReporter::WriteValueTables(std::size_t Byte) {
    std::map<Integer, Integer> Histogram;
    const auto Add = [&](const TPrimitive& P, Integer Value) {
        if (Counted(P)) ++Histogram[Value];
    };
    // Cleared for values that are not coordinates, the relief entries and the arc angles, so that
    // they print as plain integers.
    bool Lengths = true;
    switch (Byte) {
        case 6:
        case 7:
        case 8: {
            const Integer Layer = Byte == 6 ? eTopLayer : Byte == 7 ? eMidLayer1 : eBottomLayer;
            ForEachOf<TPad>(Board, ePadObject, [&](const TPad& P) {
                // The smaller side less the hole, so the copper on both sides of the hole
                // together: a pad of 60 by 50 with a hole of 30 is counted under 20. Pads without
                // a hole are skipped.
                if (P.HoleSize > 0) Add(P, std::min(P.GetXSizeOnLayer(Layer), P.GetYSizeOnLayer(Layer)) - P.HoleSize);
            });
            ForEachOf<TVia>(Board, eViaObject, [&](const TVia& V) {
                if (V.HoleSize > 0) Add(V, V.Diameter - V.HoleSize);
            });
            break;
        }
        case 9: ForEachOf<TPad>(Board, ePadObject, [&](const TPad& P) { Add(P, P.GetSolderMaskExpansion()); }); break;
        case 10: ForEachOf<TPad>(Board, ePadObject, [&](const TPad& P) { Add(P, P.GetPasteMaskExpansion()); }); break;
        case 11: ForEachOf<TPad>(Board, ePadObject, [&](const TPad& P) { Add(P, P.GetPowerPlaneClearance()); }); break;
        case 12: ForEachOf<TPad>(Board, ePadObject, [&](const TPad& P) { Add(P, P.GetReliefConductorWidth()); }); break;
        case 13: ForEachOf<TPad>(Board, ePadObject, [&](const TPad& P) { Add(P, P.GetReliefAirGap()); }); break;
        case 14:
            Lengths = false;
            ForEachOf<TPad>(Board, ePadObject, [&](const TPad& P) { Add(P, P.GetReliefEntries()); });
            break;
        case 15: ForEachOf<TVia>(Board, eViaObject, [&](const TVia& V) { Add(V, V.GetSolderMaskExpansion()); }); break;
        case 16: ForEachOf<TVia>(Board, eViaObject, [&](const TVia& V) { Add(V, V.GetPowerPlaneClearance()); }); break;
        case 17: ForEachOf<TTrack>(Board, eTrackObject, [&](const TTrack& T) { Add(T, T.Width); }); break;
        case 18: ForEachOf<TArc>(Board, eArcObject, [&](const TArc& A) { Add(A, A.Width); }); break;
        case 19: ForEachOf<TArc>(Board, eArcObject, [&](const TArc& A) { Add(A, A.Radius); }); break;
        case 20:
            Lengths = false;
            ForEachOf<TArc>(Board, eArcObject, [&](const TArc& A) {
                const Integer End = static_cast<Integer>(std::lround(A.EndAngle));
                const Integer Start = static_cast<Integer>(std::lround(A.StartAngle));
                // An arc that passes the zero angle has a start above its end and gets a full turn
                // added: from 350 to 10 is 10 + 360 - 350 = 20. Equal angles give 0.
                Add(A, End + (A.StartAngle > A.EndAngle ? 360 : 0) - Start);
            });
            break;
        case 21: ForEachOf<TText>(Board, eTextObject, [&](const TText& T) { Add(T, T.Height); }); break;
        case 22: ForEachOf<TText>(Board, eTextObject, [&](const TText& T) { Add(T, T.Width); }); break;
        case 23: break;  // no polygon value is counted: the table is never written
        case 24: ForEachOf<TNet>(Board, eNetObject, [&](const TNet& N) { Add(N, N.GetMinWidthRuleValue()); }); break;
        case 25: ForEachOf<TNet>(Board, eNetObject, [&](const TNet& N) { Add(N, N.GetViaStyleWidth()); }); break;
        default: return;
    }
    WriteValueTable(BoardReportSettingsKeys[Byte], Histogram, Lengths);
}

void TBoardReporter::WriteRoutingInformation() {
    // A net of n pads needs n - 1 connections; a net without pads needs none.
    Integer Total = 0;
    // The max keeps a net without pads at 0 instead of -1. Nets with 4, 3 and 0 pads give 3 + 2 +
    // 0 = 5.
    ForEachOf<TNet>(Board, eNetObject, [&](const TNet& N) { Total += std::max(0, N.GetPadCount() - 1); });
    // The track list of layer 0 is taken as the connections still open. It is counted regardless
    // of SelectedOnly, just as the total ignores the selection. With 5 connections and 2 open, 3
    // are routed and completion is 60 percent.
    const Integer Unrouted = CountList(Board.Tracks[0], false);
    const Integer Routed = std::max(0, Total - Unrouted);
    // Nothing to connect is all connected.
    const double Completion = Total > 0 ? 100.0 * Routed / Total : (Unrouted == 0 ? 100.0 : 0.0);
    Report.Line();
    Report.Line();
    Report.Line(" Routing Information");
    Report.Line(Separator(34));
    Report.Line(" Routing completion    : " + FixedTwoDecimals(Completion) + "%");
    Report.Line(" Connections           : " + std::to_string(Total));
    Report.Line(" Connections routed    : " + std::to_string(Routed));
    Report.Line(" Connections remaining : " + std::to_string(Unrouted));
    Report.Line(Separator(34));
    Report.Line();
}

TReportOutcome RunBoardReport(std::string_view Parameters, TBoard& Board, std::string_view FileName) {
    TBoardReporter Reporter(Board, std::string(FileName), std::string(Parameters));
    return Reporter.Run();
}

}  // namespace trazelle
