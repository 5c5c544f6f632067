/*
 * Draws a closed outline round a set of components and uses it as a room's shape. RunPlaceRoom
 * turns the command's keyword into a shape kind and calls CreateRoomFromSelection or, for each
 * room the user picks, FitRoom. Both gather their components, get the outline from MakeRoomOutline
 * and pass it to SetOutline. Outlines travel as vertex lists whose last vertex repeats the first,
 * so the count passed along is one less than the list's size.
 */
#include "tools/board/RoomsFromComponents.h"

#include "geometry/AreaSplit.h"
#include "geometry/plane/BaseGeometry.h"
#include "geometry/plane/PointHull.h"
#include "geometry/plane/PolyTools.h"
#include "model/base/MessageBoxes.h"
#include "model/base/Rt_FastParam.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Trackobj.h"
#include "model/robots/Events.h"
#include "platform/core/Text.h"
#include "rules/RoomRules.h"
#include "rules/RuleChoice.h"
#include "rules/RuleKinds.h"
#include "rules/RuleScopes.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <cmath>

namespace trazelle {

namespace {

constexpr Coord DefaultMargin = 100000;

TPolySegment Vertex(Coord X, Coord Y) {
    TPolySegment S;
    S.Vx = X, S.Vy = Y;
    return S;
}

// The vertices once each (a repeated point, the closing one too, is dropped), then the first
// again.
std::vector<TPolySegment> Closed(const std::vector<TPoint>& Points) {
    // Dropping the closing point first leaves exactly one copy of the first vertex to add at the
    // end: A, B, B, C, A becomes A, B, C and then A, B, C, A. No points give an empty list.
    std::vector<TPoint> Unique;
    for (const TPoint& P : Points)
        if (Unique.empty() || !(Unique.back() == P)) Unique.push_back(P);
    while (Unique.size() > 1 && Unique.back() == Unique.front()) Unique.pop_back();
    std::vector<TPolySegment> Out;
    for (const TPoint& P : Unique) Out.push_back(Vertex(P.X, P.Y));
    if (!Out.empty()) Out.push_back(Out.front());
    return Out;
}

// The corners must go round the rectangle in order, since CentresOutline joins each one to the
// next.
struct TBoundary {
    TPoint Centre;
    std::array<TPoint, 4> Corners;
};

// Only -1 asks for the component's own gap; any other margin, 0 included, is used as given. No
// rule, or a gap of 0 or less, falls back to DefaultMargin.
Coord MarginOf(TComp& C, Coord Margin) {
    if (Margin != -1) return Margin;
    const auto* Rule = dynamic_cast<const TComponentClearanceConstraint*>(GetDominantUnaryRule(C, 24));
    return Rule && Rule->Gap > 0 ? Rule->Gap : DefaultMargin;
}

// Lays temporary tracks along the components' edges and between their centres, asks the area
// splitter for the outlines they form and keeps the one with the largest area. The tracks are not
// added to the board: the Tracks vector owns them and, being declared before the splitter,
// outlives it.
std::vector<TPolySegment> CentresOutline(TBoard& Board, const std::vector<TBoundary>& Bounds) {
    std::vector<std::unique_ptr<TTrack>> Tracks;
    const auto Add = [&](TPoint A, TPoint B, Coord Width) {
        if (A == B) return;
        auto T = std::make_unique<TTrack>();
        T->X1 = A.X, T->Y1 = A.Y, T->X2 = B.X, T->Y2 = B.Y, T->Width = Width, T->Layer = eTopLayer;
        T->Board = &Board;
        Tracks.push_back(std::move(T));
    };
    // Each pair is joined once: four components give 6 centre lines here and 16 edges in the next
    // loop.
    for (std::size_t I = 0; I < Bounds.size(); ++I)
        for (std::size_t J = I + 1; J < Bounds.size(); ++J) Add(Bounds[I].Centre, Bounds[J].Centre, 100000);
    for (const TBoundary& B : Bounds)
        for (int K = 0; K < 4; ++K) Add(B.Corners[K], B.Corners[(K + 1) % 4], 10000);
    std::vector<TPrimitive*> Primitives;
    for (auto& T : Tracks) Primitives.push_back(T.get());
    std::vector<TPolySegment> Best;
    auto Splitter = TAreaSplitter::CreateWithoutArea(&Board, false, eTopLayer, Primitives);
    TOutlineList Outlines;
    if (Splitter && Splitter->Split(&Outlines)) {
        // Starting below zero lets an outline of area 0 be taken when nothing larger turns up.
        double Largest = -1;
        for (const auto& O : Outlines) {
            if (!O || O->Count <= 0) continue;
            const double A = std::abs(PolySegmentsArea(O->Segments, O->Count, 1.0));
            if (A > Largest) {
                Largest = A;
                // Count leaves out the closing vertex, so Count + 1 entries are copied to keep the
                // outline closed.
                Best.assign(O->Segments.begin(), O->Segments.begin() + O->Count + 1);
            }
        }
    }
    return Best;
}

}  // namespace

std::vector<TPolySegment> MakeRoomOutline(TBoard& Board, const std::vector<TComp*>& Components, Byte Kind,
                                          Coord Margin) {
    // A single component has no second centre to join to, so it gets the convex hull of its own
    // corners whatever kind was asked for.
    if (Components.size() < 2) Kind = rsConvexHull;
    Coord MinX = 999990000, MinY = 999990000, MaxX = -999990000, MaxY = -999990000;
    std::vector<TBoundary> Bounds;
    for (TComp* C : Components) {
        const Coord M = MarginOf(*C, Margin);
        const TCoordRect& U = C->UnrotatedRect;
        // The rectangle is relative to the component's origin, and the margin is added before the
        // turn: a side from 0 to 1000000 with a margin of 100000 runs from -100000 to 1100000 and
        // is then rotated.
        auto Corners = RotateRectCorners(U.X1 - M, U.Y1 - M, U.X2 + M, U.Y2 + M, C->X, C->Y, C->Rotation);
        Coord X1 = Corners[0].X, Y1 = Corners[0].Y, X2 = X1, Y2 = Y1;
        for (const TPoint& P : Corners)
            X1 = std::min(X1, P.X), Y1 = std::min(Y1, P.Y), X2 = std::max(X2, P.X), Y2 = std::max(Y2, P.Y);
        MinX = std::min(MinX, X1), MinY = std::min(MinY, Y1), MaxX = std::max(MaxX, X2), MaxY = std::max(MaxY, Y2);
        // This kind works from the upright box round each turned component, not from its slanted
        // corners.
        if (Kind == rsAxisAlignedHull) Corners = {TPoint{X1, Y1}, TPoint{X1, Y2}, TPoint{X2, Y2}, TPoint{X2, Y1}};
        Bounds.push_back({TPoint{(U.X1 + U.X2) / 2 + C->X, (U.Y1 + U.Y2) / 2 + C->Y}, Corners});
    }
    if (Bounds.empty()) return {};
    switch (Kind) {
        case rsCentres: return CentresOutline(Board, Bounds);
        case rsBoundRect: return Closed({{MinX, MinY}, {MaxX, MinY}, {MaxX, MaxY}, {MinX, MaxY}});
        // Any kind not named above ends up as a convex hull.
        default: {
            TPointArray Points, Hull;
            for (const TBoundary& B : Bounds) Points.insert(Points.end(), B.Corners.begin(), B.Corners.end());
            if (Kind == rsAxisAlignedHull)
                AxisAlignedHull(Points, Hull);
            else
                ConvexHull(Points, Hull);
            return Closed(Hull);
        }
    }
}

TPrimitive* CreateRoomFromSelection(TBoard& Board, Byte Kind, Coord Margin) {
    std::vector<TComp*> Selected;
    Board.ForEachComponent([&](TPrimitive* P) {
        if (P->GetSelected())
            if (auto* C = dynamic_cast<TComp*>(P)) Selected.push_back(C);
    });
    if (Selected.empty()) {
        ShowError("No selected components found");
        return nullptr;
    }
    const std::vector<TPolySegment> Outline = MakeRoomOutline(Board, Selected, Kind, Margin);
    // An empty outline stops here, before a class or a room has been made.
    if (Outline.size() < 2) return nullptr;
    std::vector<TPrimitive*> Members(Selected.begin(), Selected.end());
    // The class comes before the room because the room's scope refers to it by name.
    TObjectClass* Class = FindOrCreateObjectClass(&Board, &Members, ckComponentClass, "Room Definition", false, true);
    if (!Class) return nullptr;
    auto Room = std::make_unique<TConfinementConstraint>();
    Room->SetDefaults();
    // The closing vertex is not counted: a rectangle has 5 entries and a count of 4.
    if (!Room->SetOutline(Outline, static_cast<Integer>(Outline.size()) - 1)) return nullptr;
    Room->SetScope1Expression("InComponentClass('" + Class->GetName() + "')");
    // Ownership passes to the board here, so the steps below work on Added; Room is empty from now
    // on.
    TConfinementConstraint* Added = Board.AddNewPrimitive(std::move(Room));
    if (!Added) return nullptr;
    Board.MakeRuleNameUnique(Added);
    ViewManagerServices().RepaintPrimitive(Board, *Added);
    RuleScopes().CompileBoard(Board);
    return Added;
}

// A primitive that is not a room, a scope that matches nothing or an empty outline returns false
// before the room is touched.
bool FitRoom(TBoard& Board, TPrimitive& Room, Byte Kind, Coord Margin) {
    auto* R = dynamic_cast<TConfinementConstraint*>(&Room);
    if (!R) return false;
    std::vector<TComp*> Matched;
    Board.ForEachComponent([&](TPrimitive* P) {
        if (auto* C = dynamic_cast<TComp*>(P); C && Scope1Matches(*R, *C)) Matched.push_back(C);
    });
    if (Matched.empty()) return false;
    const std::vector<TPolySegment> Outline = MakeRoomOutline(Board, Matched, Kind, Margin);
    if (Outline.size() < 2) return false;
    // The outline changes between the two events. EndModify is sent even when SetOutline fails, so
    // that a begin is not left without its end.
    DispatchPCBEvent(R, nullptr, TPCBEventCode::BeginModify, nullptr);
    const bool Set = R->SetOutline(Outline, static_cast<Integer>(Outline.size()) - 1);
    DispatchPCBEvent(R, nullptr, TPCBEventCode::EndModify, nullptr);
    if (R->GetInBoard()) ViewManagerServices().RepaintPrimitive(Board, *R);
    return Set;
}

// True means that the keyword was recognised, not that a room was made: without a view a known
// mode is accepted and nothing is done.
bool RunPlaceRoom(const TServiceCommand& Command, std::string& /*Reply*/) {
    static const std::pair<const char*, Byte> Modes[] = {{"COMPS_CENTERS", rsCentres},
                                                         {"COMPS_BOUNDRECT", rsBoundRect},
                                                         {"COMPS_CONVEXHULL", rsConvexHull},
                                                         {"COMPS_AXISALLIGNEDHULL", rsAxisAlignedHull}};
    const std::string Mode = platform::UpperCase(platform::Trim(Command.Keyword));
    for (const auto& [Name, Kind] : Modes)
        if (Mode == Name) {
            // The margin -1 lets each component bring its own clearance gap.
            if (Command.View) CreateRoomFromSelection(*Command.Board, Kind, -1);
            return true;
        }
    if (Mode == "FIT_SELECTED_ROOM") {
        if (!Command.View) return true;
        TConfinementConstraint* Room = nullptr;
        // Repeats until the chooser returns false, so one command can fit several rooms. A turn
        // can also come back without a room, hence the test.
        while (ChooseRoomInteractively(*Command.Board, Command.View, "Choose Room To Modify", Room))
            if (Room) FitRoom(*Command.Board, *Room, rsAxisAlignedHull, -1);
        return true;
    }
    return false;
}

}  // namespace trazelle
