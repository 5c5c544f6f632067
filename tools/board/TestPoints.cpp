/*
 * Marks existing pads and vias as test points, net by net, and clears such marks again. A finder
 * object lives for one run: it gathers the components, counts the nets that need a mark, asks
 * unless silent, then tries the pads and vias of those nets in a fixed order until one passes its
 * style rule. The usage rule decides whether a net is searched at all, the style rule which object
 * and side will do. The counters filled on the way feed the status text, the summary and the
 * result.
 */
#include "tools/board/TestPoints.h"

#include "model/base/MessageBoxes.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"
#include "platform/core/Text.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "services/server/ProgressServices.h"
#include "services/server/StatusBarServices.h"

namespace trazelle {

namespace {

// Bits of a style rule's Sides. The first two are asked for pads lying on one layer, the last two
// for multi-layer pads and for vias; Sides = 6 admits bottom surface pads and through objects used
// from the top.
constexpr Byte SideTop = 1, SideBottom = 2, SideThruTop = 4, SideThruBottom = 8;
constexpr Coord Near = 100;

bool IsTestPoint(const TPrimitive& P) { return P.GetTestPointTop() || P.GetTestPointBottom(); }

class TTestPointFinder {
public:
    TTestPointFinder(TBoard& ABoard, bool ASilent) : Board(ABoard), Silent(ASilent) {
        Board.ForEachComponent([&](TPrimitive* P) { Components.push_back(P); });
    }

    TTestPointCounts Run() {
        // The selection is emptied first because MakeTestPoint selects what it marks, so
        // afterwards the selection shows the new test points. This comes before the question, so a
        // No does not bring the old selection back.
        Board.ForEachObject([](TPrimitive* P) { P->SetSelected(false); }, AllObjects,
                            LayerSet::Range(1, LastObjectLayer), 0);
        std::vector<TNet*> Nets;
        Board.ForEachNet([&](TPrimitive* P) { Nets.push_back(static_cast<TNet*>(P)); });
        Counts.Nets = static_cast<Integer>(Nets.size());
        for (TNet* N : Nets) Counts.Attempts += NetNeedsTestPoint(*N);
        const std::string Attempts = std::to_string(Counts.Attempts);
        if (!Silent && !ConfirmYesNo("Attempt to find " + Attempts + " TestPoints?")) return Counts;
        PercentBegin("Searching For " + Attempts + " Missing Testpoints...");
        PercentSetTotal(Counts.Nets);
        for (TNet* N : Nets) {
            if (NetNeedsTestPoint(*N) && !FindForNet(*N)) ++Counts.Failed;
            PercentStep();
            SetStatusPaneText(3, "Attempting:" + Attempts + " FoundVias:" + std::to_string(Counts.Vias) +
                                     " FoundPads:" + std::to_string(Counts.Pads) +
                                     " Failed:" + std::to_string(Counts.Failed) + " ");
        }
        PercentEnd();
        if (!Silent) {
            std::string Text = "Attempted to find " + Attempts + " TestPoints\rFound " + std::to_string(Counts.Vias) +
                               " Via TestPoints\rFound " + std::to_string(Counts.Pads) + " Pad TestPoints";
            if (Counts.Failed > 0)
                Text += "\rUnsuccessfull in finding TestPoints on " + std::to_string(Counts.Failed) + " Nets";
            ShowInformation(Text);
        }
        return Counts;
    }

private:
    bool NetNeedsTestPoint(TNet& Net) {
        // No rule, or a rule object of another type, gives null from the cast, and the net then
        // counts as needing nothing. One marked pad or via, on either side, is enough to satisfy
        // the net.
        const auto* Usage = dynamic_cast<const TTestPointUsage*>(DominantNetRule(Net, 44));
        if (!Usage || Usage->Valid != tvRequired) return false;
        bool Has = false;
        Net.ForEachChild([&](TPrimitive* C) {
            if ((C->ObjectId == ePadObject || C->ObjectId == eViaObject) && IsTestPoint(*C)) Has = true;
        });
        return !Has;
    }

    static TPrimitive* DominantNetRule(TNet& Net, Integer Kind) { return GetDominantUnaryRule(Net, Kind); }

    bool InRange(Coord V, Coord Min, Coord Max) const { return V >= Min && V <= Max; }
    // A grid of 100 or less switches the test off, which also keeps zero out of the modulo. With
    // Grid = 250, X = 500 and Y = 750 pass, while X = 510 fails.
    bool OnGrid(Coord X, Coord Y, Coord Grid) const { return Grid <= 100 || (X % Grid == 0 && Y % Grid == 0); }

    bool IsUnderComponent(const TPrimitive& P, TLayer Side) const {
        Coord X1, Y1, X2, Y2;
        P.GetSelectionRectangle(X1, Y1, X2, Y2);
        for (const TPrimitive* C : Components) {
            if (C->Layer != Side) continue;
            Coord A1, B1, A2, B2;
            C->GetSelectionRectangle(A1, B1, A2, B2);
            // The rectangles are compared with a margin of Near: with X2 = 1000 a component
            // starting at A1 = 1100 still counts as overlapping, one starting at 1101 does not.
            // Both axes must overlap.
            if (X1 <= A2 + Near && A1 <= X2 + Near && Y1 <= B2 + Near && B1 <= Y2 + Near) return true;
        }
        return false;
    }

    bool IsPadCandidate(TPad& Pad, TLayer Side) {
        const auto* Style = dynamic_cast<const TTestPointStyleRule*>(GetDominantUnaryRule(Pad, 43));
        if (!Style) return false;
        const bool Top = Side == eTopLayer;
        // The side bit depends on the pad's layer: a multi-layer pad asked for the bottom needs
        // bit 8, a bottom surface pad bit 2. Sides = 2 thus rejects the former, as 2 & 8 is 0.
        Byte Need = 0;
        if (Pad.Layer == eMultiLayer)
            Need = Top ? SideThruTop : SideThruBottom;
        else
            Need = Top ? SideTop : SideBottom;
        if (!(Style->Sides & Need)) return false;
        if (!InRange(Pad.GetXSizeOnLayer(Side), Style->MinSize, Style->MaxSize) ||
            !InRange(Pad.GetYSizeOnLayer(Side), Style->MinSize, Style->MaxSize))
            return false;
        if (!InRange(Pad.HoleSize, Style->MinHoleSize, Style->MaxHoleSize)) return false;
        if (!OnGrid(Pad.X, Pad.Y, Style->Grid)) return false;
        return Style->UnderComponent || !IsUnderComponent(Pad, Side);
    }

    bool IsViaCandidate(TVia& Via, TLayer Side) {
        // A via qualifies on a side only when its span starts or ends there, so one running
        // between inner layers is never marked.
        if (Via.StartLayer != Side && Via.EndLayer != Side) return false;
        const auto* Style = dynamic_cast<const TTestPointStyleRule*>(GetDominantUnaryRule(Via, 43));
        if (!Style || !(Style->Sides & (Side == eTopLayer ? SideThruTop : SideThruBottom))) return false;
        if (!InRange(Via.Diameter, Style->MinSize, Style->MaxSize)) return false;
        if (!InRange(Via.HoleSize, Style->MinHoleSize, Style->MaxHoleSize)) return false;
        if (!OnGrid(Via.X, Via.Y, Style->Grid)) return false;
        return Style->UnderComponent || !IsUnderComponent(Via, Side);
    }

    void MakeTestPoint(TPrimitive& P, TLayer Side) {
        DispatchPCBEvent(&P, nullptr, TPCBEventCode::BeginModify, nullptr);
        if (Side == eTopLayer)
            P.SetTestPointTop(true);
        else
            P.SetTestPointBottom(true);
        P.SetSelected(true);
        DispatchPCBEvent(&P, nullptr, TPCBEventCode::EndModify, nullptr);
        ++(P.ObjectId == eViaObject ? Counts.Vias : Counts.Pads);
    }

    // Candidates are collected before the search, so the modify events of MakeTestPoint are sent
    // outside the walk over the net's children.
    bool FindForNet(TNet& Net) {
        std::vector<TPad*> Pads;
        std::vector<TVia*> Vias;
        Net.ForEachChild([&](TPrimitive* C) {
            if (C->ObjectId == ePadObject) Pads.push_back(static_cast<TPad*>(C));
            if (C->ObjectId == eViaObject) Vias.push_back(static_cast<TVia*>(C));
        });
        const auto TryPads = [&](TLayer On, TLayer Side) {
            for (TPad* P : Pads)
                if (P->Layer == On && IsPadCandidate(*P, Side)) return MakeTestPoint(*P, Side), true;
            return false;
        };
        const auto TryVias = [&](TLayer Side) {
            for (TVia* V : Vias)
                if (IsViaCandidate(*V, Side)) return MakeTestPoint(*V, Side), true;
            return false;
        };
        // The order is the preference: surface pads, then vias, then multi-layer pads, with bottom
        // before top in each group. The short-circuit matters, since a successful try has already
        // marked its object; evaluating further could mark a second one.
        return TryPads(eBottomLayer, eBottomLayer) || TryPads(eTopLayer, eTopLayer) || TryVias(eBottomLayer) ||
               TryVias(eTopLayer) || TryPads(eMultiLayer, eBottomLayer) || TryPads(eMultiLayer, eTopLayer);
    }

    TBoard& Board;
    bool Silent;
    TTestPointCounts Counts;
    std::vector<TPrimitive*> Components;
};

}  // namespace

TTestPointCounts RunTestPointFinder(TBoard& Board, bool Silent) { return TTestPointFinder(Board, Silent).Run(); }

// Objects are counted, not sides: a pad marked on top and bottom adds 1. A declined question
// returns 0, the same as a board with no marks.
Integer ClearTestPoints(TBoard& Board, bool Silent) {
    if (!Silent && !ConfirmYesNo("Clear all TestPoints?")) return 0;
    Integer Count = 0;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (!IsTestPoint(*P)) return;
            DispatchPCBEvent(P, nullptr, TPCBEventCode::BeginModify, nullptr);
            P->SetTestPointTop(false);
            P->SetTestPointBottom(false);
            DispatchPCBEvent(P, nullptr, TPCBEventCode::EndModify, nullptr);
            ++Count;
        },
        ObjectBit(ePadObject) | ObjectBit(eViaObject), LayerSet::Range(1, LastObjectLayer), 0);
    if (Count > 0 && !Silent) ShowInformation("Successfully cleared " + std::to_string(Count) + " Testpoints");
    return Count;
}

// The keyword is compared exactly, in capitals, and any other keyword starts the finder; Mode is
// trimmed and compared without regard to case. Command.Board must be set.
bool RunFindTestPoints(const TServiceCommand& Command, std::string& /*Reply*/) {
    std::string Mode;
    GetParameter(Command.Parameters, "Mode", Mode);
    const bool Silent = platform::SameText(platform::Trim(Mode), "Silent");
    if (Command.Keyword == "CLEARALLTESTPOINTS")
        ClearTestPoints(*Command.Board, Silent);
    else
        RunTestPointFinder(*Command.Board, Silent);
    return true;
}

}  // namespace trazelle
