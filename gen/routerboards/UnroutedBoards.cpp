/*
 * Builds unrouted boards and small fixtures in memory by allocating nets, parts, pads, tracks and
 * rules and handing them to a TBoard. BuildUnroutedBoard is the main path: planes and rules first,
 * then a grid of DIPs whose pins are gathered in one list. That list is shuffled, optionally
 * reordered by reach, and then read by position: entries 2K and 2K+1 become net K+1, and on a
 * board with planes the tail goes to GND and VCC. The plane regions are rebuilt last, once nets
 * and outline exist. Rule numbering runs through the file-level counter NextPriority, which
 * AddRouterRules restarts and AddRoom carries on.
 */
#include "gen/routerboards/UnroutedBoards.h"

#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/PlaneManager.h"
#include "model/board/Sheet.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Trackobj.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace trazelle::gen {

namespace {

// Coordinates count 10000 units to the mil, so every distance here is written as a multiple of
// Mil.
constexpr Coord Mil = 10000;
constexpr Coord PinPitch = 100 * Mil;
constexpr Coord RowGap = 300 * Mil;
constexpr Coord Margin = 300 * Mil;  // between the keep-out and the first cells

// The net enters the board empty; callers add its pins afterwards through the returned pointer.
TNet* NewNet(TBoard& Board, const std::string& Name) {
    auto* N = new TNet;
    N->SetName(Name);
    Board.AddPrimitive(N);
    return N;
}

// Hole decides the kind of pad: any non-zero value puts it on eMultiLayer, 0 makes it a surface
// pad on the top layer. Top, middle and bottom get the same shape and size. X and Y are board
// coordinates, not offsets from the owner.
TPad* NewPad(TGroup& Owner, const std::string& Name, Coord X, Coord Y, Coord XSize, Coord YSize, Coord Hole,
             TShapeKind Shape) {
    auto* P = new TPad;
    P->SetName(Name);
    P->X = X, P->Y = Y;
    P->Layer = Hole ? eMultiLayer : eTopLayer;
    P->HoleSize = Hole;
    P->SetTopShape(Shape), P->SetTopXSize(XSize), P->SetTopYSize(YSize);
    P->SetMidShape(Shape), P->SetMidXSize(XSize), P->SetMidYSize(YSize);
    P->SetBotShape(Shape), P->SetBotXSize(XSize), P->SetBotYSize(YSize);
    Owner.AddPrimitive(P);
    return P;
}

// A DIP of Pins pins: 1 .. Pins/2 along the lower row, the rest back along the upper row.
TComp* NewDip(TBoard& Board, const std::string& Designator, Integer Pins, Coord X, Coord Y) {
    auto* C = new TComp;
    C->X = X, C->Y = Y, C->Layer = eTopLayer;
    C->Pattern.SetText("DIP" + std::to_string(Pins));
    const Integer Half = Pins / 2;
    for (Integer I = 0; I < Pins; ++I) {
        const bool Lower = I < Half;
        // The upper row counts columns backwards so that the numbering runs round the part. With
        // 16 pins, pin 9 (I = 8) gets column 15 - 8 = 7, facing pin 8, and pin 16 gets column 0,
        // facing pin 1.
        const Integer Column = Lower ? I : Pins - 1 - I;
        NewPad(*C, std::to_string(I + 1), X + Column * PinPitch, Y + (Lower ? 0 : RowGap), 60 * Mil, 60 * Mil, 32 * Mil,
               I == 0 ? PadShape::Rectangular : PadShape::Round);
    }
    C->Designator->SetText(Designator);
    Board.AddPrimitive(C);
    return C;
}

// One counter for the whole program, not one per board: rules made by NewRule take the next number
// whichever board they go to, until AddRouterRules sets it back to 0.
Word NextPriority = 0;

// Returns a reference so that the caller can fill in the limits of its own kind of rule. The
// reference is taken before the unique_ptr is moved away; the move hands over ownership and leaves
// the rule at the same address.
template <class TKind>
TKind& NewRule(TBoard& Board, const std::string& Name, const std::string& Scope1) {
    auto Rule = std::make_unique<TKind>();
    TKind& R = *Rule;
    R.SetName(Name);
    R.SetScope1Expression(Scope1);
    R.SetScope2Expression("All");
    Board.AddNewPrimitive(std::move(Rule));
    // Written after the rule is already in the board, so callers run SortRuleLists once their
    // rules are numbered.
    R.EnableFlags = ++NextPriority;
    return R;
}

// A small fixed pseudo-random sequence, the same on every machine.
struct TShuffle {
    unsigned State;
    // Unsigned arithmetic wraps round, which keeps the sequence defined and repeatable. The low 8
    // bits of the state are dropped and the next 24 returned: seed 1 gives state 1103527590 and
    // the result 4310654.
    unsigned Next() { return State = State * 1103515245u + 12345u, (State >> 8) & 0xFFFFFF; }
};

void KeepOutTrack(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    auto* T = new TTrack;
    T->Layer = eKeepOutLayer, T->Width = 10 * Mil;
    T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
    Board.AddPrimitive(T);
}

// Reorders the shuffled pins so that each of the first Pairs pairs joins two parts at most Reach
// cells apart: each pin in turn takes the next free pin of a part within reach (or, near the end
// where none is left, the free pin of another part nearest to it in cells).
void PairNeighbours(std::vector<TPad*>& All, std::size_t Pairs, Coord CellX, Coord CellY, Integer Reach) {
    // Recovers the grid cell from the part's position, so CellX, CellY and Margin must be the
    // values the parts were placed with. Each pin must belong to a part, since Component is
    // dereferenced.
    const auto Cell = [&](const TPad* P) {
        const TComp* C = P->Component;
        return std::pair<Integer, Integer>{static_cast<Integer>((C->X - Margin) / CellX),
                                           static_cast<Integer>((C->Y - Margin) / CellY)};
    };
    const auto Apart = [&](const TPad* A, const TPad* B) {
        const auto [AX, AY] = Cell(A);
        const auto [BX, BY] = Cell(B);
        // The larger of the two offsets counts, so a reach of 1 covers the eight cells around a
        // part, diagonals included.
        return std::max(std::abs(AX - BX), std::abs(AY - BY));
    };
    std::vector<TPad*> Paired;
    Paired.reserve(All.size());
    std::vector<bool> Used(All.size(), false);
    for (std::size_t K = 0; K < All.size() && Paired.size() < 2 * Pairs; ++K) {
        if (Used[K]) continue;
        // Best == All.size() means that no candidate has been found yet; BestApart has no meaning
        // until Best is set.
        std::size_t Best = All.size();
        Integer BestApart = 0;
        for (std::size_t J = K + 1; J < All.size(); ++J) {
            if (Used[J] || All[J]->Component == All[K]->Component) continue;
            const Integer D = Apart(All[K], All[J]);
            // Taking the first pin within reach, not the nearest, keeps the shuffled order in
            // charge of the choice. Otherwise the search runs to the end and keeps the smallest
            // distance.
            if (D <= Reach) {
                Best = J;
                break;
            }
            if (Best == All.size() || D < BestApart) Best = J, BestApart = D;
        }
        // Every pin before K is used by now, so finding no partner means that all the free pins
        // sit on one part and later values of K could not pair either.
        if (Best == All.size()) break;
        Used[K] = Used[Best] = true;
        Paired.push_back(All[K]);
        Paired.push_back(All[Best]);
    }
    // Pins without a partner follow in their shuffled order, so the list keeps every pin exactly
    // once and the caller can still give the tail to the planes.
    for (std::size_t K = 0; K < All.size(); ++K)
        if (!Used[K]) Paired.push_back(All[K]);
    All.swap(Paired);
}

}  // namespace

TUnroutedBoardSize TwoLayerBoard() {
    TUnroutedBoardSize S;
    S.Reach = 1;
    return S;
}

TUnroutedBoardSize FourLayerBoard() {
    TUnroutedBoardSize S;
    S.Components = 300;
    S.Connections = 2000;
    S.PinsPerComponent = 14;
    S.Planes = true;
    return S;
}

void AddRouterRules(TBoard& Board) {
    // Restarting the count gives every board the same numbers: Clearance 1, Width 2, RoutingVias
    // 3, RoutingLayers 4, RoutingCorners 5.
    NextPriority = 0;
    NewRule<TClearanceConstraint>(Board, "Clearance", "All").Gap = 10 * Mil;
    auto& Width = NewRule<TMaxMinWidthConstraint>(Board, "Width", "All");
    Width.MinLimit = 8 * Mil, Width.PreferedWidth = 10 * Mil, Width.MaxLimit = 50 * Mil;
    auto& Vias = NewRule<TRoutingViaStyleRule>(Board, "RoutingVias", "All");
    // Equal minimum, preferred and maximum values leave a single via size; the hole below is fixed
    // in the same way.
    Vias.MinWidth = Vias.Width = Vias.MaxWidth = 50 * Mil;
    Vias.MinHoleWidth = Vias.HoleWidth = Vias.MaxHoleWidth = 28 * Mil;
    NewRule<TRoutingLayersRule>(Board, "RoutingLayers", "All");
    NewRule<TRoutingCornerStyleRule>(Board, "RoutingCorners", "All");
    Board.SortRuleLists();
    // and the defaults of every other kind (the plane connections among them)
    Board.AddDefaultRules();
}

void AddTwoPlanes(TBoard& Board) {
    TLayerStack& Stack = *Board.LayerStack;
    // The planes refer to their nets by name only, so this can run before the nets exist;
    // BuildUnroutedBoard creates GND and VCC under these same names later.
    Stack.GetPlane(eInternalPlane1)->SetNetName("GND");
    Stack.GetPlane(static_cast<TLayer>(eInternalPlane1 + 1))->SetNetName("VCC");
    Stack.InsertLayer(eInternalPlane1);
    Stack.InsertLayer(eInternalPlane1 + 1);
}

// The four tracks run head to tail and the last ends where the first began, so the outline is
// closed.
void AddKeepOutRectangle(TBoard& Board, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    KeepOutTrack(Board, X1, Y1, X2, Y1);
    KeepOutTrack(Board, X2, Y1, X2, Y2);
    KeepOutTrack(Board, X2, Y2, X1, Y2);
    KeepOutTrack(Board, X1, Y2, X1, Y1);
}

void BuildUnroutedBoard(TBoard& Board, const TUnroutedBoardSize& Size) {
    if (Size.Planes) AddTwoPlanes(Board);
    AddRouterRules(Board);
    // Rounds an odd pin count down, since a DIP has two equal rows, and allows no fewer than 2: 15
    // becomes 14, and 1 becomes 2.
    const Integer Pins = std::max<Integer>(2, Size.PinsPerComponent & ~1);
    // With 16 pins a cell is 8 * 100 + 300 = 1100 mil wide and 600 mil high, which leaves 400 mil
    // between the pins of parts side by side and 300 mil between parts one above the other.
    const Coord CellX = (Pins / 2) * PinPitch + 300 * Mil, CellY = RowGap + 300 * Mil;
    // as square a grid of cells as the count allows
    Integer Columns = 1;
    while (Columns * Columns < Size.Components) ++Columns;
    std::vector<TPad*> All;
    All.reserve(static_cast<std::size_t>(Size.Components * Pins));
    for (Integer I = 0; I < Size.Components; ++I) {
        TComp* C = NewDip(Board, "U" + std::to_string(I + 1), Pins, Margin + (I % Columns) * CellX,
                          Margin + (I / Columns) * CellY);
        for (Integer P = 1; P <= Pins; ++P) All.push_back(C->FindPadByName(std::to_string(P)));
    }
    // Rounds up so that a part-filled last row still lies inside the keep-out. 50 parts give 8
    // columns and (50 + 7) / 8 = 7 rows, a board of 9400 by 4800 mil.
    const Integer Rows = (Size.Components + Columns - 1) / Columns;
    AddKeepOutRectangle(Board, 0, 0, 2 * Margin + Columns * CellX, 2 * Margin + Rows * CellY);

    // the pins in a fixed shuffled order, paired off; a pair within one part swaps its second
    // pin with the next pin of another part
    TShuffle Shuffle{Size.Seed};
    // Swaps from the end downwards, each entry with one at or before it. With 800 pins and seed 1
    // the first step swaps entry 799 with entry 4310654 % 800 = 254.
    for (std::size_t I = All.size(); I > 1; --I) std::swap(All[I - 1], All[Shuffle.Next() % I]);
    const auto Part = [](const TPad* P) { return P->Component; };
    // Each pin serves at most one signal net, so the pins cap the count: 300 parts of 14 pins have
    // 4200 pins, enough for 2100 pairs at most.
    const std::size_t Pairs = std::min<std::size_t>(static_cast<std::size_t>(Size.Connections), All.size() / 2);
    if (Size.Reach > 0) PairNeighbours(All, Pairs, CellX, CellY, Size.Reach);
    for (std::size_t K = 0; K < Pairs; ++K) {
        const std::size_t A = 2 * K, B = A + 1;
        // Searches only behind B, so pairs that already have their net are not disturbed. The loop
        // condition ends the search as soon as a swap has brought in another part.
        for (std::size_t J = B + 1; J < All.size() && Part(All[A]) == Part(All[B]); ++J)
            if (Part(All[J]) != Part(All[A])) std::swap(All[B], All[J]);
        TNet* N = NewNet(Board, "N" + std::to_string(K + 1));
        N->AddPrimitive(All[A]);
        N->AddPrimitive(All[B]);
    }
    if (Size.Planes) {
        TNet* Gnd = NewNet(Board, "GND");
        TNet* Vcc = NewNet(Board, "VCC");
        // Left-over pins alternate by index, even to GND and odd to VCC. The four-layer board has
        // 4200 - 4000 = 200 of them, 100 for each plane.
        for (std::size_t I = 2 * Pairs; I < All.size(); ++I) (I % 2 ? Vcc : Gnd)->AddPrimitive(All[I]);
        // the planes' regions inside the board outline, through which their pins join (where
        // the plane rebuild is installed)
        TBoardOutline* Outline = Board.EnsureBoardOutline();
        // The same extent as the keep-out rectangle above; the two must change together.
        const Coord W = 2 * Margin + Columns * CellX, H = 2 * Margin + Rows * CellY;
        // Five points for four edges: the last repeats the first corner to close the outline,
        // while the count passed on is 4.
        std::vector<TPolySegment> R(5);
        const Coord Xs[] = {0, W, W, 0, 0}, Ys[] = {0, 0, H, H, 0};
        for (int I = 0; I < 5; ++I)
            R[static_cast<std::size_t>(I)].Vx = Xs[I], R[static_cast<std::size_t>(I)].Vy = Ys[I];
        Outline->SetSegments(R, 4);
        Outline->Validate();
        // Without a plane manager the board still gets its nets and outline, and only the rebuild
        // is skipped.
        if (Board.PlaneManager) {
            Board.PlaneManager->RebuildPlane(eInternalPlane1);
            Board.PlaneManager->RebuildPlane(eInternalPlane1 + 1);
        }
    }
}

// ---- Fixtures ------------------------------------------------------------------------------------

TNet* AddTwoPinNets(TBoard& Board, Integer Count, Coord X, Coord Y) {
    TNet* First = nullptr;
    for (Integer I = 0; I < Count; ++I) {
        TNet* N = NewNet(Board, "P" + std::to_string(I + 1));
        if (!First) First = N;
        for (const Coord DX : {Coord{0}, 1000 * Mil}) {
            auto* P = new TPad;
            P->SetName(std::to_string(DX ? 2 : 1));
            P->X = X + DX, P->Y = Y + I * 100 * Mil, P->Layer = eTopLayer, P->HoleSize = 0;
            P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(40 * Mil), P->SetTopYSize(40 * Mil);
            // These pads belong to no part, so each is added to the board itself as well as to its
            // net.
            Board.AddPrimitive(P);
            N->AddPrimitive(P);
        }
    }
    return First;
}

TNet* AddPadPair(TBoard& Board, const std::string& Name, Coord X1, Coord Y1, Coord X2, Coord Y2, bool ThroughHole) {
    TNet* N = NewNet(Board, Name);
    for (const auto& [X, Y] : {std::pair{X1, Y1}, std::pair{X2, Y2}}) {
        auto* P = new TPad;
        // The name is worked out from the position, so the two points must differ for the pads to
        // be named 1 and 2.
        P->SetName(X == X1 && Y == Y1 ? "1" : "2");
        P->X = X, P->Y = Y;
        P->Layer = ThroughHole ? eMultiLayer : eTopLayer;
        P->HoleSize = ThroughHole ? 32 * Mil : 0;
        P->SetTopShape(PadShape::Rectangular), P->SetTopXSize(40 * Mil), P->SetTopYSize(40 * Mil);
        P->SetMidXSize(40 * Mil), P->SetMidYSize(40 * Mil), P->SetBotXSize(40 * Mil), P->SetBotYSize(40 * Mil);
        Board.AddPrimitive(P);
        N->AddPrimitive(P);
    }
    return N;
}

// RISE and FALL cross at X + 500 mil, Y + 500 mil. All four pads are through-hole, so either net
// can be reached from the top or the bottom layer.
void AddCrossingPair(TBoard& Board, Coord X, Coord Y) {
    const Coord S = 1000 * Mil;
    const struct {
        const char* Net;
        Coord X1, Y1, X2, Y2;
    } Ends[] = {{"RISE", 0, 0, S, S}, {"FALL", 0, S, S, 0}};
    for (const auto& E : Ends) {
        TNet* N = NewNet(Board, E.Net);
        for (const auto& [PX, PY] : {std::pair{E.X1, E.Y1}, std::pair{E.X2, E.Y2}}) {
            auto* P = new TPad;
            P->SetName("1");
            P->X = X + PX, P->Y = Y + PY, P->Layer = eMultiLayer, P->HoleSize = 32 * Mil;
            P->SetTopXSize(60 * Mil), P->SetTopYSize(60 * Mil), P->SetMidXSize(60 * Mil), P->SetMidYSize(60 * Mil);
            P->SetBotXSize(60 * Mil), P->SetBotYSize(60 * Mil);
            Board.AddPrimitive(P);
            N->AddPrimitive(P);
        }
    }
}

// Pads are numbered row by row from 1: with 4 columns, R = 1 and K = 2 give pad 7. The second loop
// finds each pad again by that number, so both loops must keep the same naming. Pad 7 is joined by
// net G7 to the test point at Y + 600 mil.
TComp* AddSMDGridComponent(TBoard& Board, Integer Rows, Integer Columns, Coord X, Coord Y) {
    auto* C = new TComp;
    C->X = X, C->Y = Y, C->Layer = eTopLayer;
    C->Pattern.SetText("GRID" + std::to_string(Rows) + "X" + std::to_string(Columns));
    for (Integer R = 0; R < Rows; ++R)
        for (Integer K = 0; K < Columns; ++K)
            NewPad(*C, std::to_string(R * Columns + K + 1), X + K * 50 * Mil, Y + R * 50 * Mil, 25 * Mil, 25 * Mil, 0,
                   PadShape::Round);
    C->Designator->SetText("BGA1");
    Board.AddPrimitive(C);
    for (Integer I = 1; I <= Rows * Columns; ++I) {
        TNet* N = NewNet(Board, "G" + std::to_string(I));
        TPad* Pin = C->FindPadByName(std::to_string(I));
        N->AddPrimitive(Pin);
        auto* T = new TPad;
        T->SetName("TP");
        // one column of test points, 100 mil apart: the pads of a row must not share one
        T->X = X + Columns * 50 * Mil + 500 * Mil, T->Y = Y + (I - 1) * 100 * Mil, T->Layer = eTopLayer;
        T->HoleSize = 0;
        T->SetTopXSize(30 * Mil), T->SetTopYSize(30 * Mil);
        Board.AddPrimitive(T);
        N->AddPrimitive(T);
    }
    return C;
}

// For U1 the rule is named RoomU1 and its scope is InComponent('U1'). It takes the next number of
// the shared counter, 6 for the first room after AddRouterRules, and the lists are sorted again to
// take it in.
void AddRoom(TBoard& Board, const std::string& Designator, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    auto& Room = NewRule<TConfinementConstraint>(Board, "Room" + Designator, "InComponent('" + Designator + "')");
    Room.SetRectangle(X1, Y1, X2, Y2);
    Board.SortRuleLists();
}

}  // namespace trazelle::gen
