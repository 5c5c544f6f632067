/*
 * Objects to change are gathered into a vector first and altered afterwards, so the board is not
 * walked while primitives are added or removed. New primitives pass through AddShown, which hands
 * them to the board and repaints them. The two conversions take an object off the board, copy its
 * geometry and only then release it, so the order of those steps matters. RunBoardTables chooses
 * between legend, drill table and net equalising by which parameters are present, and the two
 * tables need a view to choose their corner in.
 */
#include "tools/board/BoardTables.h"

#include "formats/FootprintLibrary.h"
#include "geometry/plane/BaseGeometry.h"
#include "model/base/MessageBoxes.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Viaobj.h"
#include "platform/core/Text.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/render/GraphicalViewInterface.h"
#include "services/server/ProgressServices.h"
#include "services/server/ViewManagerServices.h"
#include "tools/BoardToolCommands.h"
#include "tools/board/NetLengths.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace trazelle {

namespace {

// At 10000 units per mil, rows lie 100 mil apart and columns 3000 mil.
constexpr Coord RowStep = 1000000, ColumnStep = 30000000;

// A layer number the board has no object for gives an empty name instead of a failure.
std::string LayerName(const TBoard& Board, Integer L) {
    const TLayerObject* O = Board.GetLayer(L);
    return O ? O->GetName() : std::string();
}

// The board takes over the primitive; a null answer from it means nothing was added, so nothing is
// painted. Selection is set before the repaint so that the object is already drawn as selected.
TPrimitive* AddShown(TBoard& Board, std::unique_ptr<TPrimitive> P, bool Select = false) {
    TPrimitive* Added = Board.AddNewPrimitive(std::move(P));
    if (!Added) return nullptr;
    if (Select) Added->SetSelected(true);
    ViewManagerServices().RepaintPrimitive(Board, *Added);
    return Added;
}

// The reference pads: the first pair of pads (1 and 2, then 3 and 4, ...) whose names are unique.
bool ReferencePads(const TComp& C, std::string& A, std::string& B) {
    // Names keep the order of the children, so the pairs are formed by position and not by name.
    std::vector<std::string> Names;
    C.ForEachChild([&](TPrimitive* P) {
        if (P->ObjectId == ePadObject) Names.push_back(static_cast<TPad*>(P)->GetName());
    });
    // A name must occur exactly once. Pads 1, 1, 2, 3 fail at the first pair and give 2 and 3;
    // pads 1, 2, 2, 3 give no pair at all.
    const auto Unique = [&](const std::string& N) { return std::count(Names.begin(), Names.end(), N) == 1; };
    // Adding to I, rather than subtracting from the unsigned size, keeps an empty list out of the
    // loop; an odd last pad is ignored.
    for (std::size_t I = 0; I + 1 < Names.size(); I += 2)
        if (Unique(Names[I]) && Unique(Names[I + 1])) {
            A = Names[I], B = Names[I + 1];
            return true;
        }
    return false;
}

// The direction from pad A to pad B, or 0 when either is not found, which a caller cannot tell
// from a true angle of 0.
double PadAngle(const TComp& C, const std::string& A, const std::string& B) {
    const TPad* P = C.FindPadByName(A);
    const TPad* Q = C.FindPadByName(B);
    if (!P || !Q) return 0;
    return AngleOfPoint(P->X, P->Y, Q->X, Q->Y);
}

// Designator and comment are reached through their own pointers, and either may be null.
void SelectAll(TComp& C, bool Value) {
    C.SetSelected(Value);
    if (C.Designator) C.Designator->SetSelected(Value);
    if (C.Comment) C.Comment->SetSelected(Value);
    C.ForEachChild([Value](TPrimitive* P) { P->SetSelected(Value); });
}

}  // namespace

void PlaceLayerStackLegend(TBoard& Board, Coord X, Coord Y) {
    // Without a stack nothing is drawn and the board is not marked as modified.
    if (!Board.LayerStack) return;
    std::vector<Integer> Layers;
    Board.LayerStack->ForEachInChain([&](TLayerObject* L) {
        if (IsSignalLayer(L->LayerId) || IsInternalPlane(L->LayerId)) Layers.push_back(L->LayerId);
    });
    for (Integer L : Layers) {
        // An 80 by 40 mil bar on the very layer it stands for, so it shows in that layer's colour;
        // the name starts 10 mil to its right on the same layer.
        auto F = std::make_unique<TFill>();
        F->X1 = X, F->Y1 = Y, F->X2 = X + 800000, F->Y2 = Y + 400000, F->Layer = static_cast<TLayer>(L);
        AddShown(Board, std::move(F));
        auto T = std::make_unique<TText>();
        T->SetText(LayerName(Board, L));
        T->X = X + 900000, T->Y = Y, T->Height = 400000, T->Width = 60000, T->Layer = static_cast<TLayer>(L);
        AddShown(Board, std::move(T));
        Y -= 500000;
    }
    Board.SetModified();
}

void PlaceDrillPairTable(TBoard& Board, Coord X, Coord Y, bool OnlyAllowedPairs) {
    std::vector<std::pair<Integer, Integer>> Pairs;  // (low, high) layer numbers
    if (OnlyAllowedPairs) {
        if (Board.DrillPairs)
            for (Integer I = 0; I < Board.DrillPairs->Count(); ++I) {
                const TDrillLayerPair* P = Board.DrillPairs->Get(I);
                Pairs.emplace_back(std::min(P->LowLayer, P->HighLayer), std::max(P->LowLayer, P->HighLayer));
            }
    } else if (Board.LayerStack) {
        // Every layer of the chain takes part here, without the legend's filter. Each is paired
        // with all later ones, so 4 layers give 6 pairs.
        std::vector<Integer> Stack;
        Board.LayerStack->ForEachInChain([&](TLayerObject* L) { Stack.push_back(L->LayerId); });
        for (std::size_t I = 0; I < Stack.size(); ++I)
            for (std::size_t J = I + 1; J < Stack.size(); ++J)
                Pairs.emplace_back(std::min(Stack[I], Stack[J]), std::max(Stack[I], Stack[J]));
    }
    // A corner below 100 mil still gives one row per column.
    const Integer Rows = std::max<Integer>(1, Y / RowStep);
    // Pairs fill a column downwards, then move right. With Y at 2500000 there are 2 rows, so pair
    // 4 lands in column 2, row 0.
    for (std::size_t I = 0; I < Pairs.size(); ++I) {
        auto V = std::make_unique<TVia>();
        V->StartLayer = static_cast<TLayer>(Pairs[I].first), V->EndLayer = static_cast<TLayer>(Pairs[I].second);
        V->X = static_cast<Coord>(X + std::int64_t(I / Rows) * ColumnStep);
        V->Y = static_cast<Coord>(Y - std::int64_t(I % Rows) * RowStep);
        auto T = std::make_unique<TText>();
        const TLayerObject* A = Board.GetLayer(Pairs[I].first);
        const TLayerObject* B = Board.GetLayer(Pairs[I].second);
        // The text puts the layer higher in the stack first, whatever the numbers say. If the
        // second layer is unknown, the first one leads.
        const bool AUpper = A && B && A->IsAbove(B);
        T->SetText((AUpper || !B ? LayerName(Board, Pairs[I].first) : LayerName(Board, Pairs[I].second)) + " - " +
                   (AUpper || !B ? LayerName(Board, Pairs[I].second) : LayerName(Board, Pairs[I].first)));
        // The text starts three via diameters right of the via's centre. This must be read before
        // the via is moved into AddShown.
        T->X = V->X + 3 * V->Diameter, T->Y = V->Y, T->Layer = eTopOverlay;
        AddShown(Board, std::move(V));
        AddShown(Board, std::move(T));
    }
    Board.SetModified();
}

// The rotation is the angle between two reference pads on the board minus the angle between the
// same pads in a freshly loaded footprint: 135 on the board and 45 in the library give 90.
Integer RecalculateSelectedRotations(TBoard& Board, bool Ask) {
    std::vector<TComp*> Comps;
    Board.ForEachComponent([&](TPrimitive* P) {
        if (auto* C = dynamic_cast<TComp*>(P)) Comps.push_back(C);
    });
    if (Comps.empty()) return 0;
    if (Ask && !ConfirmYesNo("Recalculate Selected Component Rotations from Current Libraries?")) return 0;
    PercentBegin("Calculating Selected Component Rotations From Current Libraries");
    PercentSetTotal(static_cast<Integer>(Comps.size()));
    Integer Failed = 0;
    for (TComp* C : Comps) {
        PercentStep();
        if (!C->GetSelected()) continue;
        // Everything is deselected first and only failures are selected again, so the selection
        // left afterwards marks the components without a match.
        SelectAll(*C, false);
        std::string A, B;
        const bool Unique = ReferencePads(*C, A, B);
        double BoardAngle = 0;
        if (Unique) {
            BoardAngle = PadAngle(*C, A, B);
            // Off the top layer the footprint is mirrored, so the angle is reflected: 30 becomes
            // 150.
            if (C->Layer != eTopLayer) BoardAngle = 180 - BoardAngle;
        } else if (C->Designator) {
            // With no usable pad pair the designator's own rotation is taken, and the library
            // angle then counts as 0.
            BoardAngle = C->Designator->Rotation;
        }
        NormalizeAngle(BoardAngle);
        auto Scratch = std::make_unique<TComp>();
        if (LoadFootprintIntoComponent(&Board, *Scratch, C->Pattern.GetText())) {
            const double Library = Unique ? PadAngle(*Scratch, A, B) : 0;
            double R = BoardAngle - Library;
            // The difference can drop below zero, as in 30 - 90 = -60, so it is normalised again.
            NormalizeAngle(R);
            C->Rotation = R;
        } else {
            ++Failed;
            SelectAll(*C, true);
            C->Rotation = 0;
        }
        // The scratch component was loaded against the board, so it is detached before its
        // primitives are freed, after a failed load as well.
        Scratch->SetBoard(nullptr);
        Scratch->FreeAllPrimitives();
    }
    PercentEnd();
    if (Failed > 0 && Ask) ShowInformation("Components Still Selected Had No Match in Current Libraries");
    Board.SetModified();
    return Failed;
}

void ConvertSelectedViasToPads(TBoard& Board) {
    std::vector<TVia*> Vias;
    Board.ForEachVia([&](TPrimitive* P) {
        if (P->GetSelected()) Vias.push_back(static_cast<TVia*>(P));
    });
    for (TVia* V : Vias) {
        // The net is read while the via still belongs to the board.
        TNet* Net = V->GetInNet() ? V->Net : nullptr;
        ViewManagerServices().RepaintPrimitive(Board, *V);
        Board.RemovePrimitive(V);
        auto Pad = std::make_unique<TPad>();
        Pad->SetName("0");
        Pad->X = V->X, Pad->Y = V->Y, Pad->Layer = eMultiLayer, Pad->HoleSize = V->HoleSize;
        Pad->SetStackXSize(eTopLayer, V->Diameter);
        Pad->SetStackYSize(eTopLayer, V->Diameter);
        Pad->Net = Net;
        // The via's position, hole and diameter are copied above, so it may be given up only here.
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(V));
        AddShown(Board, std::move(Pad), true);
    }
    if (!Vias.empty()) Board.SetModified();
}

void ConvertSelectedPadsToVias(TBoard& Board) {
    std::vector<TPad*> Pads;
    Board.ForEachFreePad([&](TPrimitive* P) {
        // Selected pads on a single layer or inside a component are passed over and stay as they
        // are.
        if (P->GetSelected() && P->Layer == eMultiLayer && !P->GetInComponent()) Pads.push_back(static_cast<TPad*>(P));
    });
    for (TPad* P : Pads) {
        TNet* Net = P->GetInNet() ? P->Net : nullptr;
        ViewManagerServices().RepaintPrimitive(Board, *P);
        // A via has one diameter, so it takes the largest X or Y size found: a 60 by 90 mil pad
        // becomes a 90 mil via.
        Coord Size = 0;
        // The copper sizes: the mask layers carry their expansions.
        for (Integer L = eTopLayer; L <= eBottomLayer; ++L)
            Size = std::max({Size, P->GetXSizeOnLayer(L), P->GetYSizeOnLayer(L)});
        Board.RemovePrimitive(P);
        auto V = std::make_unique<TVia>();
        V->X = P->X, V->Y = P->Y, V->HoleSize = P->HoleSize, V->Diameter = Size;
        V->Net = Net;
        Board.ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(P));
        AddShown(Board, std::move(V), true);
    }
    if (!Pads.empty()) Board.SetModified();
}

bool RunBoardTables(const TServiceCommand& Command, std::string& Reply) {
    std::string V;
    const std::string& P = Command.Parameters;
    // Only the presence of these parameters counts, and the legend wins when both are given.
    const bool Legend = GetParameter(P, "CreateLayerStackOnBoard", V);
    const bool Drill = !Legend && GetParameter(P, "CreateDrillPairsOnBoard", V);
    if (!Legend && !Drill) {
        if (!EqualizeNetLengths(*Command.Board)) ToolCommandFailed(Reply);
        return true;
    }
    if (!Command.View) return true;
    // Pairs are limited to the allowed ones by default. FALSE lifts that, and TOGGLE flips the
    // default and so lifts it too; other text changes nothing.
    bool Only = true;
    if (GetParameter(P, "OnlyAllowableDrillPairs", V)) {
        const std::string U = platform::UpperCase(platform::Trim(V));
        if (U == "FALSE") Only = false;
        if (U == "TOGGLE") Only = !Only;
    }
    Coord X, Y;
    if (!ChooseLocation(Command.View,
                        Legend ? "Choose top left corner for layer stack display"
                               : "Choose top left corner for drill pairs display",
                        X, Y))
        return true;
    if (Legend)
        PlaceLayerStackLegend(*Command.Board, X, Y);
    else
        PlaceDrillPairTable(*Command.Board, X, Y, Only);
    Command.View->UpdateNow();
    return true;
}

bool RunUpdateRotationOnSelectedComponents(const TServiceCommand& Command, std::string& /*Reply*/) {
    RecalculateSelectedRotations(*Command.Board);
    return true;
}

bool RunConvertSelected(const TServiceCommand& Command, std::string& /*Reply*/) {
    std::string Action;
    // A missing Action means vias to pads; any text other than ViasToPads selects the opposite
    // direction.
    const bool Given = GetParameter(Command.Parameters, "Action", Action);
    if (!Given || platform::SameText(platform::Trim(Action), "ViasToPads"))
        ConvertSelectedViasToPads(*Command.Board);
    else
        ConvertSelectedPadsToVias(*Command.Board);
    return true;
}

}  // namespace trazelle
