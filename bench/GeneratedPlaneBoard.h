// A generated board that looks like a real one: four copper layers, a grid of components whose
// pads come in each shape (a dual-row through-hole part with a rectangular pin 1 and round pins,
// a small-outline part of oblong pads, an octagonal header and a two-pad chip of rectangular
// pads: pads take shapes 1 to 3 only, the ones the files keep), routed nets, hundreds of ground stitching vias and a poured ground zone
// over the whole board on each outer layer.
//
// The components sit in cells of 900 x 600 mil, one kind per row (the kinds take turns row by
// row), each with two rows of pads 300 mil apart. Pad J of a cell's lower row and pad J of the
// upper row of the cell below make one net, joined by a straight track: on the top layer when
// either pad is a surface pad, else on a mid layer or the bottom by J. Pad 0 of every pair is
// ground. One signal net in 37 is left unrouted and the outer pad rows of the board stay in no
// net. Two ground vias stand in every cell beside its pads.
//
//     TBoard Board;
//     bench::TPlaneBoardSize Size = bench::PlaneBoardOfPads(2000);
//     bench::BuildPlaneBoard(Board, Size);   // adds the zones unpoured
//     bench::PourPlaneBoard(Board);          // pours them
#pragma once

#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace trazelle::bench {

struct TPlaneBoardSize {
    int Columns = 14;
    int Rows = 16;  // a multiple of 4: every kind of component in as many rows
};

inline constexpr Coord PlaneMil = 10000;
inline constexpr Coord PlaneCellWidth = 900 * PlaneMil;
inline constexpr Coord PlaneCellHeight = 600 * PlaneMil;
inline constexpr Coord PlaneBoardMargin = 200 * PlaneMil;

// Pads per row of pads of each kind, by row of cells modulo 4.
inline int PlanePadsPerRow(int Row) {
    static constexpr int PerRow[4] = {7, 7, 4, 1};
    return PerRow[Row % 4];
}
inline bool PlaneKindIsSurface(int Row) { return Row % 4 == 1 || Row % 4 == 3; }

// The size whose pad count comes nearest to Pads (38 pads per column of four rows).
inline TPlaneBoardSize PlaneBoardOfPads(int Pads) {
    TPlaneBoardSize S;
    int Best = -1;
    for (int Rows = 4; Rows <= 400; Rows += 4) {
        const int Columns = (Pads + 19 * Rows / 2) / (38 * Rows / 4);
        if (Columns < 1 || Columns > 4 * Rows) continue;
        const int Diff = std::abs(Columns * 38 * Rows / 4 - Pads) + std::abs(Columns * 3 - Rows * 2);
        if (Best < 0 || Diff < Best) Best = Diff, S.Columns = Columns, S.Rows = Rows;
    }
    return S;
}
inline int PlaneBoardPadCount(const TPlaneBoardSize& S) { return S.Columns * 38 * S.Rows / 4; }

// The component of the cell at row R, column C; its pads are numbered 1.. along the upper row
// and on along the lower one.
// UpperNets and LowerNets give the nets of the rows' pads (nil or missing: no net).
inline TComp* PlaceCellComponent(TBoard& Board, int R, int C, const std::vector<TNet*>& UpperNets,
                                 const std::vector<TNet*>& LowerNets, std::vector<TPad*>& Upper,
                                 std::vector<TPad*>& Lower) {
    const int N = PlanePadsPerRow(R);
    const Coord X0 = PlaneBoardMargin + C * PlaneCellWidth + 100 * PlaneMil;
    const Coord Y0 = PlaneBoardMargin + R * PlaneCellHeight + 150 * PlaneMil;
    auto* Comp = new TComp;
    static const char* Prefix[4] = {"U", "IC", "J", "R"};
    Comp->Designator->SetText(Prefix[R % 4] + std::to_string(R * 1000 + C));
    Comp->X = X0, Comp->Y = Y0;
    Upper.assign(static_cast<std::size_t>(N), nullptr);
    Lower.assign(static_cast<std::size_t>(N), nullptr);
    for (int Side = 0; Side < 2; ++Side)
        for (int J = 0; J < N; ++J) {
            auto* Pad = new TPad;
            Pad->SetName(std::to_string(Side * N + J + 1));
            Pad->X = X0 + J * 100 * PlaneMil, Pad->Y = Y0 + Side * 300 * PlaneMil;
            switch (R % 4) {
                case 0:  // dual-row through-hole part: pin 1 rectangular
                    Pad->Layer = eMultiLayer;
                    for (TLayer L : {eTopLayer, eMidLayer1, eBottomLayer}) {
                        Pad->SetStackShape(L, Side == 0 && J == 0 ? PadShape::Rectangular : PadShape::Round);
                        Pad->SetStackXSize(L, 60 * PlaneMil);
                        Pad->SetStackYSize(L, 60 * PlaneMil);
                    }
                    Pad->HoleSize = 35 * PlaneMil;
                    break;
                case 2:  // header: octagonal
                    Pad->Layer = eMultiLayer;
                    for (TLayer L : {eTopLayer, eMidLayer1, eBottomLayer}) {
                        Pad->SetStackShape(L, PadShape::Octagonal);
                        Pad->SetStackXSize(L, 70 * PlaneMil);
                        Pad->SetStackYSize(L, 70 * PlaneMil);
                    }
                    Pad->HoleSize = 40 * PlaneMil;
                    break;
                default:  // surface parts: the small outline's oblongs, the chip's rectangles
                    Pad->Layer = eTopLayer;
                    Pad->SetTopShape(R % 4 == 1 ? PadShape::Round : PadShape::Rectangular);
                    Pad->SetTopXSize(R % 4 == 1 ? 24 * PlaneMil : 50 * PlaneMil);
                    Pad->SetTopYSize(R % 4 == 1 ? 70 * PlaneMil : 60 * PlaneMil);
                    Pad->HoleSize = 0;
                    break;
            }
            const std::vector<TNet*>& Nets = Side == 0 ? UpperNets : LowerNets;
            if (static_cast<std::size_t>(J) < Nets.size()) Pad->Net = Nets[static_cast<std::size_t>(J)];
            Comp->AddPrimitive(Pad);
            (Side == 0 ? Upper : Lower)[static_cast<std::size_t>(J)] = Pad;
        }
    Board.AddPrimitive(Comp);
    Comp->ApplyTextAutoPositions();
    return Comp;
}

// A closed rectangle around the board's cells, Inset inside the board's edge.
inline std::vector<TPolySegment> PlaneBoardRectangle(const TPlaneBoardSize& S, Coord Inset) {
    const Coord X1 = Inset, Y1 = Inset;
    const Coord X2 = 2 * PlaneBoardMargin + S.Columns * PlaneCellWidth - Inset;
    const Coord Y2 = 2 * PlaneBoardMargin + S.Rows * PlaneCellHeight - Inset;
    std::vector<TPolySegment> R(5);
    const Coord Xs[] = {X1, X2, X2, X1, X1}, Ys[] = {Y1, Y1, Y2, Y2, Y1};
    for (int I = 0; I < 5; ++I) R[static_cast<std::size_t>(I)].Vx = Xs[I], R[static_cast<std::size_t>(I)].Vy = Ys[I];
    return R;
}

template <class TKind>
TKind& AddPlaneBoardRule(TBoard& Board, std::string_view Name, std::string_view Scope1, Word Priority) {
    auto Rule = std::make_unique<TKind>();
    TKind& R = *Rule;
    R.SetName(Name);
    R.SetScope1Expression(Scope1);
    R.SetScope2Expression("All");
    Board.AddNewPrimitive(std::move(Rule));
    R.EnableFlags = Priority;
    return R;
}

// The design's rules, narrower scopes first: the ground keeps 12 mil from other copper and
// runs 10 to 50 mil, other nets 8 to 20 mil at 8 mil apart; the ground net in the class Power.
inline void AddPlaneBoardRules(TBoard& Board, TNet& Gnd) {
    Board.AddDefaultClasses();
    auto* Power = new TObjectClass(ckNetClass);
    Power->SetName("Power");
    Power->AddMember(&Gnd);
    Board.AddPrimitive(Power);
    AddPlaneBoardRule<TClearanceConstraint>(Board, "PlaneClearance", "InNetClass('Power')", 1).Gap = 12 * PlaneMil;
    AddPlaneBoardRule<TClearanceConstraint>(Board, "Clearance", "All", 2).Gap = 8 * PlaneMil;
    auto& PowerWidth = AddPlaneBoardRule<TMaxMinWidthConstraint>(Board, "PowerWidth", "InNet('GND')", 1);
    PowerWidth.MinLimit = 10 * PlaneMil, PowerWidth.MaxLimit = 50 * PlaneMil, PowerWidth.PreferedWidth = 12 * PlaneMil;
    auto& Width = AddPlaneBoardRule<TMaxMinWidthConstraint>(Board, "Width", "All", 2);
    Width.MinLimit = 8 * PlaneMil, Width.MaxLimit = 20 * PlaneMil, Width.PreferedWidth = 10 * PlaneMil;
    Board.SortRuleLists();
    Board.AddDefaultRules();
}

// Builds the board (without pouring its two ground zones). Answers the ground net.
inline TNet* BuildPlaneBoard(TBoard& Board, const TPlaneBoardSize& S) {
    Board.Loaded = true;
    auto* Gnd = new TNet;
    Gnd->SetName("GND");
    Board.AddPrimitive(Gnd);
    AddPlaneBoardRules(Board, *Gnd);
    // Per column: the lower pads of the cell above and the nets they lead down.
    std::vector<std::vector<TPad*>> Above(static_cast<std::size_t>(S.Columns));
    std::vector<std::vector<TNet*>> NetsDown(static_cast<std::size_t>(S.Columns));
    std::vector<TPad*> Upper, Lower;
    std::vector<TNet*> LowerNets;
    std::unordered_set<const TNet*> Unrouted;
    int NetNumber = 0;
    const TLayer TrackLayers[3] = {eMidLayer1, TLayer(eMidLayer1 + 1), eBottomLayer};
    for (int R = 0; R < S.Rows; ++R)
        for (int C = 0; C < S.Columns; ++C) {
            LowerNets.clear();
            if (R + 1 < S.Rows)
                for (int J = 0; J < std::min(PlanePadsPerRow(R), PlanePadsPerRow(R + 1)); ++J) {
                    TNet* Net = Gnd;
                    if (J > 0) {
                        Net = new TNet;
                        Net->SetName("N" + std::to_string(++NetNumber));
                        Board.AddPrimitive(Net);
                        if (NetNumber % 37 == 5) Unrouted.insert(Net);
                    }
                    LowerNets.push_back(Net);
                }
            std::vector<TNet*>& UpperNets = NetsDown[static_cast<std::size_t>(C)];
            PlaceCellComponent(Board, R, C, UpperNets, LowerNets, Upper, Lower);
            std::vector<TPad*>& Prev = Above[static_cast<std::size_t>(C)];
            const bool Surface = PlaneKindIsSurface(R) || (R > 0 && PlaneKindIsSurface(R - 1));
            for (std::size_t J = 0; J < UpperNets.size(); ++J) {
                TPad* A = Prev[J];
                TPad* B = Upper[J];
                TNet* Net = UpperNets[J];
                if (Net != Gnd && Unrouted.count(Net)) continue;
                auto* T = new TTrack;
                T->X1 = A->X, T->Y1 = A->Y, T->X2 = B->X, T->Y2 = B->Y;
                T->Width = 10 * PlaneMil;
                T->Layer = Surface ? eTopLayer : TrackLayers[J % 3];
                T->Net = Net;
                Board.AddPrimitive(T);
            }
            Prev = Lower;
            UpperNets = LowerNets;
            // Ground stitching beside the pads.
            for (Coord DY : {150 * PlaneMil, 450 * PlaneMil}) {
                auto* V = new TVia;
                V->X = PlaneBoardMargin + C * PlaneCellWidth + 820 * PlaneMil;
                V->Y = PlaneBoardMargin + R * PlaneCellHeight + DY;
                V->Diameter = 28 * PlaneMil, V->HoleSize = 12 * PlaneMil;
                V->Net = Gnd;
                Board.AddPrimitive(V);
            }
        }
    // The ground zones over the whole board, on both outer layers.
    for (TLayer L : {eTopLayer, eBottomLayer}) {
        auto* Pour = new TPoly;
        Pour->Layer = L, Pour->Net = Gnd;
        Pour->TrackWidth = 12 * PlaneMil, Pour->GridSize = 10 * PlaneMil, Pour->RemoveDead = true;
        Pour->SetSegments(PlaneBoardRectangle(S, 50 * PlaneMil), 4);
        Board.AddPrimitive(Pour);
    }
    return Gnd;
}

// Pours every pour polygon of the board, in board order.
inline void PourPlaneBoard(TBoard& Board) {
    std::vector<TPoly*> Polys;
    Board.ForEachObject(
        [&](TPrimitive* P) {
            auto* Q = static_cast<TPoly*>(P);
            if (Q->PolygonType == ptPolygon) Polys.push_back(Q);
        },
        ObjectBit(ePolyObject), LayerSet::All(), 0);
    for (TPoly* Q : Polys) Q->Rebuild();
}

}  // namespace trazelle::bench
