#include "formats/BoardHeaderRecord.h"

#include "formats/PrimitiveRecords.h"
#include "formats/RecordValues.h"
#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/Sheet.h"
#include "services/autoroute/StrategyServices.h"
#include "services/server/BoardQueryServices.h"
#include "services/server/TextServices.h"
#include "setup/preferences/Options.h"

#include <string>

namespace trazelle {

namespace {

using C = TRecordClass;

constexpr Integer PlaneNetNameCount = 16;

void StartRecord(std::string& Text) {
    Text += '\r';
    TRecordOut(Text).Str("Record", "Board");
}

// Version 3 keeps the net names of the first four planes only.
Integer PlaneNetNamesOf(Integer Version) { return Version == 3 ? 4 : PlaneNetNameCount; }

void SwitchECOLoggingOff(const TBoard& B) {
    if (TAbstractOptions* Eco = B.GetECOOptions()) Eco->ReadParameters(B.IsImperialUnits(), "|ECOIsActive=FALSE");
}

}  // namespace

void WriteBoardHeader(std::string& Text, const TBoard& B, Integer Version) {
    const bool Full = Version >= 5;
    TRecordOut Out(Text);
    std::string FileName;
    B.GetFileName(FileName);
    Out.Str("FileName", FileName);
    Out.Str("Kind", BoardFileKindMarker);
    Out.Str("Version", Full ? "5.00" : "3.00");
    Out.Str("Date", TextServices().CurrentDateText());
    Out.Str("Time", TextServices().CurrentTimeText());
    Out.Coord("OriginX", B.OriginX);
    Out.Coord("OriginY", B.OriginY);
    Out.Real3("BigVisibleGridSize", B.BigVisibleGridSize);
    Out.Real3("VisibleGridSize", B.VisibleGridSize);
    Out.Coord("ElectricalGridRange", B.ElectricalGridRange);
    Out.Bool("ElectricalGridEnabled", B.ElectricalGridEnabled);
    Out.Real6("SnapGridSize", B.SnapGridSize);
    Out.Real6("SnapGridSizeX", B.SnapGridSizeX);
    Out.Real6("SnapGridSizeY", B.SnapGridSizeY);
    Out.Real6("TrackGridSize", B.TrackGridSize);
    Out.Real6("ViaGridSize", B.ViaGridSize);
    Out.Real6("ComponentGridSize", B.ComponentGridSize);
    Out.Real6("ComponentGridSizeX", B.ComponentGridSizeX);
    Out.Real6("ComponentGridSizeY", B.ComponentGridSizeY);
    Out.Bool("DotGrid", B.DotGrid);
    Out.Int("DisplayUnit", B.DisplayUnit);
    if (Full && B.BoardOutline) Parameters_Version5().WriteObject(Text, *B.BoardOutline);
    if (Full && B.Sheet) B.Sheet->WriteParameters(Text);
    for (Integer I = 1; I <= PlaneNetNamesOf(Version); ++I) {
        std::string Name;
        B.GetPlaneNetName(eInternalPlane1 + I - 1, Name);
        Out.Str(NumberedKey("Plane", I, "NetName"), Name);
    }

    StartRecord(Text);
    // A version-3 header ends with that empty record; writing one leaves the board's
    // engineering-change logging off, as reading any header does.
    if (Version == 3) return SwitchECOLoggingOff(B);
    if (B.LayerStack) {
        B.LayerStack->WriteToParameters(Text);
        if (Full) B.LayerStack->WritePlanePullBacks(Text);
    }
    if (B.DrillPairs)
        for (Integer I = 0; I < B.DrillPairs->Count(); ++I) {
            const TDrillLayerPair* P = B.DrillPairs->Get(I);
            Out.Layer(NumberedKey("LayerPair", I, "Low"), P->LowLayer);
            Out.Layer(NumberedKey("LayerPair", I, "High"), P->HighLayer);
            Out.Bool(NumberedKey("LayerPair", I, "DrillGuide"), P->DrillGuide);
            Out.Bool(NumberedKey("LayerPair", I, "DrillDrawing"), P->DrillDrawing);
        }
    if (Full && B.MechanicalPairs) B.MechanicalPairs->WriteToParameters(Text);

    StartRecord(Text);
    if (Full) {
        std::string Toggle(LastLayer, '1');
        if (IPCBGraphicalViewInterface* View = B.GetGraphicalView())
            for (Integer L = 1; L <= LastLayer; ++L)
                Toggle[static_cast<std::size_t>(L - 1)] =
                    BoardQueryServices().GetViewLayerVisible(*View, L) ? '1' : '0';
        Out.Str("ToggleLayers", Toggle);
    }
    for (Integer I = 0; I < TBoardFields::PlaceMarkerCount; ++I) {
        Out.Coord(NumberedKey("PlaceMarkerX", I + 1), B.PlaceMarkerX[I]);
        Out.Coord(NumberedKey("PlaceMarkerY", I + 1), B.PlaceMarkerY[I]);
    }
    if (Full && B.HasAutorouterStrategy()) StrategyServices().WriteStrategyParameters(*B.AutorouterStrategy, Text);
}

namespace {

void WriteBoard(std::string& Text, const TPrimitive& Object) {
    WriteBoardHeader(Text, static_cast<const TBoard&>(Object), 5);
}

// A plane net name read from the header; an empty one becomes "(No Net)".
void ReadPlaneNetNames(const TRecordIn& R, TBoard& B, Integer First, Integer Last) {
    for (Integer I = First; I <= Last; ++I) {
        const Integer Layer = eInternalPlane1 + I - 1;
        std::string Name;
        if (R.Str(NumberedKey("Plane", I, "NetName"), Name)) B.SetPlaneNetName(Layer, Name);
        B.GetPlaneNetName(Layer, Name);
        if (Name.empty()) B.SetPlaneNetName(Layer, std::string(NoNetPlaneName));
    }
}

// A grid read with its X and Y forms: the plain key sets all three, the X key (from version 4
// on) the X and the plain grid.
void ReadGrid(const TRecordIn& R, std::string_view Key, bool WithAxes, double& Plain, double& X, double& Y) {
    if (R.Real(Key, Plain)) X = Y = Plain;
    if (!WithAxes) return;
    if (R.Real(std::string(Key) + "X", X)) Plain = X;
    R.Real(std::string(Key) + "Y", Y);
}

void ReadDrillPairs(const TRecordIn& R, TBoard& B) {
    if (!B.DrillPairs) return;
    for (Integer I = 0;; ++I) {
        TLayer Low = eTopLayer, High = eBottomLayer;
        if (!R.Layer(NumberedKey("LayerPair", I, "Low"), eTopLayer, Low) ||
            !R.Layer(NumberedKey("LayerPair", I, "High"), eBottomLayer, High))
            break;
        std::unique_ptr<TDrillLayerPair> New = CreateDrillLayerPair(&B, Low, High);
        // A pair the list holds already (the top-bottom pair of every new list) takes the flags.
        TDrillLayerPair* Pair = B.DrillPairs->FindPair(Low, High);
        if (!Pair) {
            Pair = New.get();
            B.DrillPairs->Add(std::move(New));
        }
        R.Bool(NumberedKey("LayerPair", I, "DrillGuide"), Pair->DrillGuide);
        R.Bool(NumberedKey("LayerPair", I, "DrillDrawing"), Pair->DrillDrawing);
    }
}

// The outline's keys in the first record: from its own common "Selection" key (the second in
// the record) to the record's end; the whole text when the record holds no second one. Has
// tells whether the record holds that second key.
std::string_view OutlinePart(std::string_view Text, bool& Has) {
    const std::string_view First = Text.substr(0, Text.find('\r'));
    constexpr std::string_view Key = "|SELECTION=";
    std::size_t Seen = 0;
    Has = false;
    for (std::size_t At = 0; At + Key.size() <= First.size(); ++At) {
        if (!EqualText(First.substr(At, Key.size()), Key)) continue;
        if (++Seen == 2) {
            Has = true;
            return First.substr(At);
        }
        At += Key.size() - 1;
    }
    return Text;
}

}  // namespace

void ReadBoardHeader(std::string_view Text, TBoard& B, Integer Version) {
    const bool Axes = Version >= 4;
    const TRecordIn R = RecordInOf(Text, B, C::Board);
    R.Coord("OriginX", B.OriginX);
    R.Coord("OriginY", B.OriginY);
    R.Real("BigVisibleGridSize", B.BigVisibleGridSize);
    R.Real("VisibleGridSize", B.VisibleGridSize);
    ReadGrid(R, "SnapGridSize", Axes, B.SnapGridSize, B.SnapGridSizeX, B.SnapGridSizeY);
    R.Coord("ElectricalGridRange", B.ElectricalGridRange);
    R.Bool("ElectricalGridEnabled", B.ElectricalGridEnabled);
    R.Real("TrackGridSize", B.TrackGridSize);
    R.Real("ViaGridSize", B.ViaGridSize);
    ReadGrid(R, "ComponentGridSize", Axes, B.ComponentGridSize, B.ComponentGridSizeX, B.ComponentGridSizeY);
    R.Bool("DotGrid", B.DotGrid);
    R.Low("DisplayUnit", B.DisplayUnit);
    ReadPlaneNetNames(R, B, 1, PlaneNetNamesOf(Version));
    // Reading a header switches the board's engineering-change logging off.
    SwitchECOLoggingOff(B);
    if (Version == 3) return;

    if (B.LayerStack) B.LayerStack->ReadFromParameters(Text);
    ReadDrillPairs(R, B);
    std::string Toggle;
    if (IPCBGraphicalViewInterface* View = B.GetGraphicalView(); View && R.Str("ToggleLayers", Toggle))
        for (std::size_t L = 1; L <= Toggle.size() && L <= static_cast<std::size_t>(LastLayer); ++L)
            BoardQueryServices().SetViewLayerVisible(*View, static_cast<Integer>(L), Toggle[L - 1] == '1');
    for (Integer I = 0; I < TBoardFields::PlaceMarkerCount; ++I) {
        R.Coord(NumberedKey("PlaceMarkerX", I + 1), B.PlaceMarkerX[I]);
        R.Coord(NumberedKey("PlaceMarkerY", I + 1), B.PlaceMarkerY[I]);
    }
    if (Version == 4) return;

    if (B.Sheet) B.Sheet->ReadParameters(Text);
    if (B.MechanicalPairs) B.MechanicalPairs->ReadFromParameters(Text);
    if (B.LayerStack) B.LayerStack->ReadPlanePullBacks(Text);
    if (R.Has("ZeltaStrategyName"))
        if (TZeltaStrategy* Strategy = B.GetAutorouterStrategy())
            StrategyServices().ReadStrategyParameters(*Strategy, Text);

    // The outline reads its own part of the first record, so that its common keys are its own
    // and not the board's (which come first). The part is read in fast mode of its own.
    bool HasOutline = false;
    const std::string_view Part = OutlinePart(Text, HasOutline);
    // A header of the older versions, which keep no outline, has no such keys: the outline stays
    // as it is, neither made, emptied nor validated again (a board without one derives it once
    // its objects are in).
    if (!HasOutline && !R.Has("Kind0")) return;
    TBoardOutline* Outline = B.BoardOutline ? B.BoardOutline.get() : B.EnsureBoardOutline();
    const TParameterFields& P = ParameterFields();
    P.BeginFastParameterMode(Part);
    struct TEndFastMode {
        const TParameterFields& P;
        ~TEndFastMode() { P.EndFastParameterMode(); }
    } EndFastMode{P};
    Parameters_Version5().ReadObject(Part, *Outline);
}

namespace {

void ReadBoard(std::string_view Text, TPrimitive& Object) { ReadBoardHeader(Text, static_cast<TBoard&>(Object), 5); }

constexpr TRecordOperations Operations[] = {
    {C::Board, &ReadBoard, &WriteBoard},
};

}  // namespace

std::span<const TRecordOperations> BoardHeaderRecordOperations() { return Operations; }

}  // namespace trazelle
