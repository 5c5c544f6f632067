/*
 * Measures the distance between two picked objects and the total length of the selected tracks and
 * arcs. MeasurePrimitives picks both objects, and PrimitiveDistanceForMeasure compares copies
 * whose layers have been widened, so that layers do not keep the objects apart. Pads with a
 * complex stack take a separate path through PadDistance. SelectedLengthText adds up the lengths
 * and formats them, and the registered command shows the result.
 */
#include "editing/MeasureCommands.h"

#include "editing/BoardEditor.h"
#include "editing/ChooseLocation.h"
#include "editing/EditingCommands.h"
#include "geometry/PairDistance.h"
#include "model/base/Layers.h"
#include "model/base/MessageBoxes.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace trazelle {

namespace {

// The operation code of a pick made to measure.
constexpr Integer OperationMeasure = 6;

// The copy lies on every layer: a via spans the whole stack, anything else goes on MultiLayer.
void SpreadOverAllLayers(TPrimitive& Copy) {
    // A via's reach is set by its start and end layers, so changing Layer as for the other kinds
    // would not widen it.
    if (Copy.ObjectId == eViaObject) {
        auto& V = static_cast<TVia&>(Copy);
        V.StartLayer = eTopLayer;
        V.EndLayer = eBottomLayer;
    } else {
        Copy.Layer = eMultiLayer;
    }
}

bool IsComplexStackPad(const TPrimitive& P) {
    return P.ObjectId == ePadObject && static_cast<const TPad&>(P).IsComplexStack();
}

// The pad measured against a copy of Other, spread over every layer unless it is a via or
// lies on a signal layer.
Coord PadDistance(const TPrimitive& Pad, const TPrimitive& Other) {
    const std::unique_ptr<TPrimitive> PadCopy = Pad.Replicate(false);
    PadCopy->Validate();
    const std::unique_ptr<TPrimitive> Copy = Other.Replicate(false);
    Copy->Validate();
    // The pad's shape can differ by layer, so an object on a signal layer stays there and is
    // measured against the pad as it is on that layer. A via keeps its own span.
    if (Other.ObjectId != eViaObject && !IsSignalLayer(Other.Layer)) SpreadOverAllLayers(*Copy);
    return PrimitiveDistance(PadCopy.get(), Copy.get());
}

std::string Description(const TPrimitive& P) {
    std::string Text;
    P.GetDescription(Text);
    return Text;
}

// The object under a chosen point (nil when none); Chosen tells whether a point was chosen.
TPrimitive* PickForMeasure(TBoard& Board, IPCBGraphicalViewInterface& View, std::string_view Prompt, bool& Chosen) {
    Coord X = 0, Y = 0;
    Chosen = ChooseLocation(&Board, &View, X, Y, Prompt);
    if (!Chosen) return nullptr;
    // The primitives, connections and rules (ids 1 to 7 and 14).
    return TGraphicallyEditBoard::ChooseObjectAtPoint(&Board, &View, OperationMeasure, LayerSet::Range(1, 75),
                                                      PrimitiveKinds, X, Y);
}

std::string ThreeDecimals(double V) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.3f", V);
    return Text;
}

}  // namespace

Coord PrimitiveDistanceForMeasure(const TPrimitive& First, const TPrimitive& Second) {
    // The board's objects stay as they are: every measure works on copies.
    if (IsComplexStackPad(First)) return PadDistance(First, Second);
    // The arguments are swapped so that the complex pad comes first. When both are complex, First
    // has already taken that role.
    if (IsComplexStackPad(Second)) return PadDistance(Second, First);
    const std::unique_ptr<TPrimitive> A = First.Replicate(false);
    const std::unique_ptr<TPrimitive> B = Second.Replicate(false);
    A->Validate();
    B->Validate();
    SpreadOverAllLayers(*A);
    SpreadOverAllLayers(*B);
    return PrimitiveDistance(A.get(), B.get());
}

void MeasurePrimitives(TBoard& Board, IPCBGraphicalViewInterface& View, bool Repeat) {
    do {
        bool Chosen = false;
        TPrimitive* First = PickForMeasure(Board, View, "Choose First Primitive", Chosen);
        if (!Chosen) return;
        // In a do-while loop, continue goes to the Repeat test, so a pick that hits nothing starts
        // a new round only when repeating.
        if (!First) continue;
        TPrimitive* Second = PickForMeasure(Board, View, "Choose Second Primitive", Chosen);
        // A cancelled second pick is treated like a miss: with Repeat it leads back to the first
        // pick, where cancelling ends the command.
        if (!Second) continue;
        const Coord D = PrimitiveDistanceForMeasure(*First, *Second);
        const std::string Pair = "\r\r   " + Description(*First) + " and " + "\r" + "   " + Description(*Second);
        if (D == NoDistance) {
            ShowError("Cannot measure distance between" + Pair);
            continue;
        }
        const bool Imperial = Board.IsImperialUnits();
        ShowInformation("Distance between" + Pair + " is " + "\r\r" + CoordToUnitString(D, Imperial) + "  (" +
                        CoordToUnitString(D, !Imperial) + ")");
    } while (Repeat);
}

std::string SelectedLengthText(const TBoard& Board) {
    // Summed in thousandths of the coordinate value, and 10000 of these make an inch. A track
    // 1570000 long adds 1570, shown as "0.157 Inch"; one of 2000000 gives 0.2 inch, or "5.080 mm".
    double Total = 0;
    Board.ForEachTrack([&](TPrimitive* P) {
        if (!P->GetSelected()) return;
        const auto& T = static_cast<const TTrack&>(*P);
        Total += std::hypot(double(T.X2) - double(T.X1), double(T.Y2) - double(T.Y1)) / 1000;
    });
    Board.ForEachArc([&](TPrimitive* P) {
        if (!P->GetSelected()) return;
        const auto& A = static_cast<const TArc&>(*P);
        double S = A.StartAngle, E = A.EndAngle;
        // An arc that passes through zero degrees has an end below its start: 350 to 10 becomes
        // 350 to 370, a sweep of 20 degrees. The length is the sweep in radians times the radius.
        if (E < S) E += 360;
        Total += std::fabs(E - S) * std::numbers::pi / 180 * double(A.Radius) / 1000;
    });
    // The test is on length, so a selection holding only pads or other kinds also gives the empty
    // text, and with it the message that nothing is selected.
    if (Total == 0) return {};
    const double Inches = Total / 10000;
    return Board.IsImperialUnits() ? ThreeDecimals(Inches) + " Inch" : ThreeDecimals(Inches * 25.4) + " mm";
}

void MeasureSelectedLength(const TBoard& Board) {
    const std::string Text = SelectedLengthText(Board);
    if (Text.empty()) {
        ShowInformation("No primitive is currently selected.");
        return;
    }
    ShowInformation("Distance Measured = " + Text);
}

void RegisterMeasureCommands() {
    RegisterEditingCommand("MeasureSelectedObjects", {}, [](const TServiceCommand& Command, std::string&) {
        // Without a board the command reports failure and shows nothing.
        if (!Command.Board) return false;
        MeasureSelectedLength(*Command.Board);
        return true;
    });
}

}  // namespace trazelle
