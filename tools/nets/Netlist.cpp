/*
 * Turns a board into netlist text, either from the nets it stores or from copper that touches, and
 * reassigns free copper to nets by following that same touch. Both netlist routes fill the Nets
 * and Components lists of a TNetList, which are then rendered as text and written out. A build
 * appends to these lists, so a list object serves for one build. The copper walk is shared: the
 * netlist lets it run through component pads, the net update stops it at them.
 */
#include "tools/nets/Netlist.h"

#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/Text.h"
#include "services/editing/EditingServices.h"
#include "services/rules/TouchingPrimitives.h"
#include "services/server/MessageListServices.h"
#include "services/server/ModuleServices.h"
#include "services/server/ProgressServices.h"
#include "services/server/StatusBarServices.h"
#include "tools/ToolFiles.h"

#include <algorithm>
#include <unordered_set>

namespace trazelle {

namespace {

// Free pads fail this test, so the walks treat them as plain copper and they add no pin to a
// netlist.
bool IsComponentPad(const TPrimitive* P) { return P->ObjectId == ePadObject && P->GetInComponent() && P->Component; }

bool IsCopper(const TPrimitive& P) {
    switch (P.ObjectId) {
        case eArcObject:
        case ePadObject:
        case eViaObject:
        case eTrackObject:
        case eFillObject: break;
        default: return false;
    }
    if (P.GetKeepout()) return false;
    return IsSignalLayer(P.Layer) || P.Layer == eMultiLayer;
}

// P must be a pad, because the cast is unchecked; the callers test IsComponentPad first.
std::string PinDesignator(const TPrimitive* P) {
    std::string Text;
    GetPadDesignatorAndName(*static_cast<const TPad*>(P), Text);
    return Text;
}

}  // namespace

// A breadth-first walk in which Copper is both the result and the queue. It has to arrive empty,
// since the loop starts at index 0 and takes that entry to be Start. Start itself goes in without
// the IsCopper test.
void CollectConnectedCopperOf(TPrimitive& Start, std::vector<TPrimitive*>& Copper, bool ThroughPads) {
    std::unordered_set<TPrimitive*> Seen{&Start};
    Copper.push_back(&Start);
    std::vector<TPrimitive*> Touching;
    // Indexing is needed here because push_back inside the loop may reallocate the vector and
    // would invalidate iterators.
    for (std::size_t I = 0; I < Copper.size(); ++I) {
        // The pad stays in the result but its neighbours are not searched. With pad A, a track,
        // pad B and a second track in a row, a walk from A yields A, the first track and B.
        if (!ThroughPads && I > 0 && IsComponentPad(Copper[I])) continue;
        Touching.clear();
        CollectTouchingPrimitives(*Copper[I], Touching, true);
        for (TPrimitive* T : Touching)
            if (IsCopper(*T) && Seen.insert(T).second) Copper.push_back(T);
    }
}

// ---- the netlist ----------------------------------------------------------------------------------

void TNetList::CollectNets() {
    Board->ForEachNet([&](TPrimitive* P) {
        auto* Net = static_cast<TNet*>(P);
        Net->Tag = 0;
        TLogicalNet L;
        L.Name = GetNetNameOrEmpty(Net);
        // A net without component pins is still listed with an empty pin list, whereas the copper
        // route drops groups of fewer than two pins.
        Net->ForEachChild([&](TPrimitive* C) {
            if (IsComponentPad(C)) L.Pins.push_back(PinDesignator(C));
        });
        Nets.push_back(std::move(L));
    });
}

void TNetList::CollectComponents() {
    Board->ForEachComponent([&](TPrimitive* P) {
        auto* C = static_cast<TComp*>(P);
        TLogicalComponent L;
        L.Designator = C->Designator ? C->Designator->GetText() : std::string();
        L.Comment = C->Comment ? C->Comment->GetText() : std::string();
        L.Footprint = C->Pattern.GetText();
        C->ForEachChild([&](TPrimitive* Child) {
            if (Child->ObjectId == ePadObject)
                L.PinNames.push_back(platform::UpperCase(static_cast<TPad*>(Child)->GetName()));
        });
        std::sort(L.PinNames.begin(), L.PinNames.end());
        Components.push_back(std::move(L));
    });
}

void TNetList::CollectNetsFromCopper() {
    // Tag 0 means "not yet in a group" below, so a mark left by earlier work would make a pad
    // vanish from the netlist.
    Board->ResetAllObjectStates();
    std::vector<TPrimitive*> Pads;
    Board->ForEachPad([&](TPrimitive* P) { Pads.push_back(P); });
    PercentBegin("Creating nets from copper...");
    PercentSetTotal(static_cast<Integer>(Pads.size()));
    Integer Unnamed = 0;
    std::vector<TPrimitive*> Copper;
    for (TPrimitive* Pad : Pads) {
        PercentStep();
        // A tagged pad was already listed by the walk of an earlier pad in its group.
        if (Pad->Tag != 0 || !IsComponentPad(Pad)) continue;
        Copper.clear();
        CollectConnectedCopperOf(*Pad, Copper, true);
        TLogicalNet L;
        // The pad that starts the group names it, and the nets of the other pads are not
        // consulted. A net whose copper is in two separate pieces therefore gives two entries of
        // the same name, if each piece has two pins.
        if (Pad->Net && Pad->GetInNet())
            L.Name = Pad->Net->GetName();
        else
            L.Name = "UnNamedNet" + std::to_string(++Unnamed);
        // Pad is the first entry of Copper, so it becomes the first pin and is tagged along with
        // the rest.
        for (TPrimitive* C : Copper) {
            if (!IsComponentPad(C) || C->Tag != 0) continue;
            L.Pins.push_back(PinDesignator(C));
            C->Tag = 1;
        }
        // The number of an unnamed group is used up even when the group is dropped here: a lone
        // pad without a net takes UnNamedNet1, and the next such group becomes UnNamedNet2.
        if (L.Pins.size() >= 2) Nets.push_back(std::move(L));
    }
    Board->ResetAllObjectStates();
    PercentEnd();
}

void TNetList::BuildFromNets() {
    CollectNets();
    CollectComponents();
}

void TNetList::BuildFromCopper() {
    CollectNetsFromCopper();
    CollectComponents();
}

// Components come first, then nets. A net GND with pins U1-3 and C2-1 gives the five lines "(",
// "GND", "U1-3", "C2-1" and ")".
std::string TNetList::Text() const {
    std::string S;
    const auto Line = [&S](std::string_view L) {
        S += L;
        S += "\r\n";
    };
    for (const TLogicalComponent& C : Components) {
        Line("[");
        Line(C.Designator);
        Line(C.Footprint);
        Line(C.Comment);
        Line("");
        Line("");
        Line("");
        Line("]");
    }
    for (const TLogicalNet& N : Nets) {
        Line("(");
        Line(N.Name);
        for (const std::string& P : N.Pins) Line(P);
        Line(")");
    }
    return S;
}

bool TNetList::WriteToFile(std::string_view AFileName) {
    FileName = AFileName;
    return WriteToolFile(FileName, Text());
}

namespace {
bool WriteAndOpen(TNetList& List, std::string_view FileName) {
    if (!List.WriteToFile(FileName)) return false;
    MessageListServices().OpenReport(FileName);
    return true;
}
}  // namespace

bool ExportNetlistFile(std::string_view FileName, TBoard& Board) {
    TNetList List(&Board);
    List.BuildFromNets();
    return WriteAndOpen(List, FileName);
}

bool GenerateNetlistFile(std::string_view FileName, TBoard& Board) {
    TNetList List(&Board);
    List.BuildFromCopper();
    return WriteAndOpen(List, FileName);
}

std::string NetlistFileNameFor(const TBoard& Board, std::string_view Prefix) {
    const std::string Name = BoardFileNameOrDefault(Board);
    // The folder is joined with no separator added, so FileFolder has to return it with its
    // trailing one.
    return FileFolder(Name) + std::string(Prefix) + ChangeFileExtension(FileNameOnly(Name), "Net");
}

// ---- net commands -------------------------------------------------------------------------------

void ClearAllNets(TBoard* Board) {
    if (!Board) return;
    // The nets are gathered first so that none is removed while the board is iterating over them.
    std::vector<TPrimitive*> Nets;
    Board->ForEachNet([&](TPrimitive* P) { Nets.push_back(P); });
    for (TPrimitive* N : Nets) {
        Board->RemovePrimitive(N);
        // The net is handed over in a unique_ptr once it is off the board, so N must not be used
        // after this line.
        Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(N));
    }
    Board->SetModified();
}

// Works in three passes: strip nets from everything but component pads, spread each pad's net over
// the copper it reaches, then rebuild the nets. Copper that no pad with a net reaches ends up
// without one.
void UpdateFreePrimitiveNets(TBoard& Board) {
    // The free objects leave their nets; connection lines go, the analysis makes them anew.
    Board.ForEachNet([](TPrimitive* P) { static_cast<TNet*>(P)->DeleteConnections(); });
    std::vector<TPrimitive*> Free;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            if (IsComponentPad(P)) return;
            if (P->Net && P->GetInNet()) P->Net->RemovePrimitive(P);
            if (IsCopper(*P)) Free.push_back(P);
        },
        ObjectBit(eArcObject) | ObjectBit(ePadObject) | ObjectBit(eViaObject) | ObjectBit(eTrackObject) |
            ObjectBit(eTextObject) | ObjectBit(eFillObject),
        LayerSet::Range(1, LastObjectLayer), 0);

    std::vector<TPrimitive*> Pads;
    Board.ForEachPad([&](TPrimitive* P) {
        if (IsComponentPad(P) && IsCopper(*P)) Pads.push_back(P);
    });
    PercentBegin("Updating free primitive net attributes...");
    PercentSetTotal(static_cast<Integer>(Pads.size()));
    std::unordered_set<TPrimitive*> Marked;
    std::vector<TPrimitive*> Copper;
    for (TPrimitive* Pad : Pads) {
        PercentStep();
        TNet* N = Pad->GetInNet() ? Pad->Net : nullptr;
        if (!N || Marked.count(Pad)) continue;
        Marked.insert(Pad);
        Copper.clear();
        CollectConnectedCopperOf(*Pad, Copper, false);
        for (TPrimitive* C : Copper) {
            if (!Marked.insert(C).second && C != Pad) continue;
            // A piece of a polygon passes the net to the polygon as a whole and is not added to
            // the net itself.
            if (C->GetInPolygon() && C->Polygon) {
                C->Polygon->Net = N;
                continue;
            }
            // Component pads keep the net they came with, even when copper joins them to a pad of
            // another net.
            if (IsComponentPad(C)) continue;
            if (!(C->Net && C->GetInNet())) N->AddPrimitive(C);
        }
    }
    PercentEnd();
    // Rebuilding waits until membership is settled, because the connection lines deleted at the
    // start are made from it.
    std::vector<TPrimitive*> Nets;
    Board.ForEachNet([&](TPrimitive* P) { Nets.push_back(P); });
    PercentBegin("Analyzing connectivity...");
    PercentSetTotal(static_cast<Integer>(Nets.size()));
    for (TPrimitive* N : Nets) {
        N->Rebuild();
        PercentStep();
    }
    PercentEnd();
    ShowStatusText2("");
}

void IdentifyNet(TBoard& Board, IPCBGraphicalViewInterface& View) {
    for (;;) {
        TPrimitive* Chosen = nullptr;
        if (!EditingServices().GraphicallyChooseNet(Board, View, Chosen) || !Chosen) return;
        // The pick may return a net or an object belonging to one; for an object without a net,
        // Net is null here.
        const TNet* Net = Chosen->ObjectId == eNetObject ? static_cast<TNet*>(Chosen) : Chosen->Net;
        SetStatusPaneText(3, "Net:" + GetNetNameOrEmpty(Net));
    }
}

}  // namespace trazelle
