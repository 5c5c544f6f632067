// Small parts and nets for the memory passes: parts of pads at given places (through-hole pads
// reach both layers, surface pads only the top), and nets that join some of their pads. The
// router's rules route the top layer horizontally and the bottom layer vertically, with a
// clearance of 10 mil and tracks of 10 mil.
#pragma once

#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace trazelle::test::memory {

inline constexpr Coord Mil = 10000;

struct TPadPlace {
    Coord X, Y;  // mil
};

// A part of through-hole pads 60 mil square (Hole) or surface pads 25 x 60 mil, named "1" ...
inline TComp* AddPart(TBoard& Board, const std::string& Designator, std::initializer_list<TPadPlace> Pads,
                      bool Hole = true) {
    auto* C = new TComp;
    C->Layer = eTopLayer;
    C->X = Pads.begin()->X * Mil, C->Y = Pads.begin()->Y * Mil;
    Integer Name = 0;
    for (const TPadPlace& Place : Pads) {
        auto* P = new TPad;
        P->SetName(std::to_string(++Name));
        P->X = Place.X * Mil, P->Y = Place.Y * Mil;
        const Coord XSize = (Hole ? 60 : 25) * Mil, YSize = 60 * Mil;
        P->Layer = Hole ? eMultiLayer : eTopLayer;
        P->HoleSize = Hole ? 32 * Mil : 0;
        P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(XSize), P->SetTopYSize(YSize);
        P->SetMidShape(PadShape::Rectangular), P->SetMidXSize(XSize), P->SetMidYSize(YSize);
        P->SetBotShape(PadShape::Rectangular), P->SetBotXSize(XSize), P->SetBotYSize(YSize);
        C->AddPrimitive(P);
    }
    C->Designator->SetText(Designator);
    Board.AddPrimitive(C);
    return C;
}

// A free through-hole pad of no net, Size mil square, at (X, Y) mil.
inline TPad* AddLoosePad(TBoard& Board, Coord X, Coord Y, Coord Size) {
    auto* P = new TPad;
    P->SetName("X");
    P->X = X * Mil, P->Y = Y * Mil, P->Layer = eMultiLayer, P->HoleSize = Size * Mil / 2;
    P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(Size * Mil), P->SetTopYSize(Size * Mil);
    P->SetMidShape(PadShape::Rectangular), P->SetMidXSize(Size * Mil), P->SetMidYSize(Size * Mil);
    P->SetBotShape(PadShape::Rectangular), P->SetBotXSize(Size * Mil), P->SetBotYSize(Size * Mil);
    Board.AddPrimitive(P);
    return P;
}

// A net of the named pads ("U1-2" is pad 2 of U1).
inline TNet* Join(TBoard& Board, const std::string& Name, std::initializer_list<std::pair<TComp*, const char*>> Pins) {
    auto* N = new TNet;
    N->SetName(Name);
    Board.AddPrimitive(N);
    for (const auto& [Part, Pad] : Pins) N->AddPrimitive(Part->FindPadByName(Pad));
    return N;
}

// The fixture of the pictures and the pass tests, by the shape each connection takes:
// "Detour": a column of three pads, the outer two joined, the middle one in the way;
// "Blocked": a column of four, the outer two joined, two in the way;
// "Jog": two parts whose pads are 50 mil out of line over 600 mil (less than their pitch);
// "Apart": the same 150 mil out of line (more than the pitch);
// "Adjacent": two neighbouring surface pads of a two-row part;
// "Around": two pads of that part two pitches apart with a pad between them, too close to it for
// the legs of a detour.
inline void AddMemoryFixture(TBoard& Board) {
    TComp* J1 = AddPart(Board, "J1", {{1000, 1000}, {1000, 1200}, {1000, 1400}});
    Join(Board, "Detour", {{J1, "1"}, {J1, "3"}});
    TComp* J2 = AddPart(Board, "J2", {{1400, 1000}, {1400, 1200}, {1400, 1400}, {1400, 1600}});
    Join(Board, "Blocked", {{J2, "1"}, {J2, "4"}});
    TComp* U1 = AddPart(Board, "U1", {{2000, 1000}, {2100, 1000}});
    TComp* U2 = AddPart(Board, "U2", {{2050, 1600}, {2150, 1600}});
    Join(Board, "Jog", {{U1, "1"}, {U2, "1"}});
    TComp* U3 = AddPart(Board, "U3", {{2600, 1000}, {2700, 1000}});
    TComp* U4 = AddPart(Board, "U4", {{2750, 1600}, {2850, 1600}});
    Join(Board, "Apart", {{U3, "1"}, {U4, "1"}});
    TComp* U5 = AddPart(Board, "U5",
                        {{3200, 1000},
                         {3250, 1000},
                         {3300, 1000},
                         {3350, 1000},
                         {3350, 1200},
                         {3300, 1200},
                         {3250, 1200},
                         {3200, 1200}},
                        false);
    Join(Board, "Adjacent", {{U5, "1"}, {U5, "2"}});
    Join(Board, "Around", {{U5, "5"}, {U5, "7"}});
}

}  // namespace trazelle::test::memory
