/*
 * Decides whether a component lies inside a room's outline or touches it, and builds the room
 * tools on those two tests. Both take the same path: bounding boxes reject the plain cases,
 * RectMayCrossOutline tells whether the costlier edge test is worthwhile, OutlineTouchesComponent
 * performs it, and the rectangle's centre settles what is left. Collecting objects, making classes
 * and setting scopes reuse these tests. Other helpers find or pick a room by name or by pointing,
 * and place its outline in the board as keep-out primitives for a while; the caller's list goes on
 * owning those.
 */
#include "rules/RoomRules.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/Recycle.h"
#include "model/board/Boardobj.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Trackobj.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"
#include "query/ExpressionEngine.h"
#include "rules/ComponentClearanceRules.h"
#include "rules/RuleChoice.h"
#include "services/editing/ChooseLocationServices.h"
#include "services/server/ViewManagerServices.h"

#include <algorithm>
#include <unordered_set>

namespace trazelle {

namespace {

constexpr Integer RoomKind = 22;
constexpr Coord RoomMargin = 100;

// The last record repeats the first, so five records describe four edges. An empty outline and a
// single record both give 0.
Integer EdgeCount(TOutlineRecords Outline) { return Outline.empty() ? 0 : static_cast<Integer>(Outline.size()) - 1; }

// The two judgements ignore the result: for an outline without edges the box is all zero, and
// Inside then answers false in any case.
bool OutlineBox(TOutlineRecords Outline, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    if (EdgeCount(Outline) <= 0) {
        X1 = Y1 = X2 = Y2 = 0;
        return false;
    }
    PolySegmentsBoundingRect(Outline, EdgeCount(Outline), X1, Y1, X2, Y2);
    return true;
}

bool Inside(TOutlineRecords Outline, Coord X, Coord Y) {
    return EdgeCount(Outline) > 0 && PointInPolySegments(Outline, EdgeCount(Outline), X, Y);
}

// The sum is formed in 64 bits because two large coordinates can overflow a Coord. Halves are
// dropped: 3 and 8 give 5.
Coord Centre(Coord A, Coord B) { return static_cast<Coord>((std::int64_t(A) + B) / 2); }

// The rooms of the board in list order.
template <class F>
void ForEachRoom(TBoard& Board, F&& Proc) {
    TContainer* List = Board.GetRuleList(RoomKind);
    // A board without a rule list for this kind has no rooms, and entries of another type are
    // passed over.
    if (!List) return;
    for (Integer I = 0; I < List->Count(); ++I)
        if (auto* Room = dynamic_cast<TConfinementConstraint*>(static_cast<TPrimitive*>(List->GetItem(I)))) Proc(*Room);
}

}  // namespace

void CreateOutlinePrimitives(TOutlineRecords Outline, std::vector<std::unique_ptr<TPrimitive>>& Out) {
    const Integer N = EdgeCount(Outline);
    for (Integer I = 0; I < N; ++I) {
        const TPolySegment& S = Outline[static_cast<std::size_t>(I)];
        // The index stays valid because N is one less than the number of records. With five
        // records, the last edge runs from record 3 to record 4, which closes the outline at the
        // starting point.
        const TPolySegment& Next = Outline[static_cast<std::size_t>(I) + 1];
        if (S.Kind == PolySegmentArc) {
            auto A = std::make_unique<TArc>();
            A->XCenter = S.Cx, A->YCenter = S.Cy, A->Radius = S.R;
            A->StartAngle = S.StartAngle, A->EndAngle = S.EndAngle;
            A->Width = 1;
            A->Layer = eMultiLayer;
            A->Validate();
            Out.push_back(std::move(A));
        } else {
            auto T = std::make_unique<TTrack>();
            T->X1 = S.Vx, T->Y1 = S.Vy, T->X2 = Next.Vx, T->Y2 = Next.Vy;
            T->Width = 1;
            T->Layer = eMultiLayer;
            Out.push_back(std::move(T));
        }
    }
}

bool OutlineTouchesComponent(TOutlineRecords Outline, const TPrimitive* Component) {
    const auto* C =
        Component && Component->ObjectId == eComponentObject ? dynamic_cast<const TComp*>(Component) : nullptr;
    if (!C) return false;
    std::vector<std::unique_ptr<TPrimitive>> Edges;
    CreateOutlinePrimitives(Outline, Edges);
    for (const auto& E : Edges) {
        bool Hit = false;
        C->ForEachChild([&](TPrimitive* P) {
            // The callback cannot end the walk, so once something is hit the remaining calls
            // return at once.
            if (Hit || (P->ObjectId != eArcObject && P->ObjectId != ePadObject && P->ObjectId != eTrackObject)) return;
            if (BoundsFartherApart(*E, *P, 0)) return;
            // The edge was made on multi-layer and is moved to the board and layer of the child at
            // hand just before the exact test. The cheap bounds test comes first and spares this
            // for distant children.
            E->Board = P->Board, E->Layer = P->Layer;
            Hit = OverlapWithClearance(*E, *P, 0);
        });
        if (Hit) return true;
    }
    return false;
}

bool RectMayCrossOutline(TOutlineRecords Outline, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    // The rectangle is grown in floating point, so a coordinate near the end of its range cannot
    // overflow.
    const double BX1 = double(X1) - RoomMargin, BY1 = double(Y1) - RoomMargin;
    const double BX2 = double(X2) + RoomMargin, BY2 = double(Y2) + RoomMargin;
    const Integer N = EdgeCount(Outline);
    // The closing record is visited too. The second condition matters for an empty outline, where
    // N is 0 but no record 0 exists.
    for (Integer I = 0; I <= N && I < static_cast<Integer>(Outline.size()); ++I) {
        const TPolySegment& S = Outline[static_cast<std::size_t>(I)];
        if (S.Kind == PolySegmentArc) {
            Integer SX, SY, EX, EY;
            PolyArcEndPoints(S, SX, SY, EX, EY);
            if (PointInRealBox(SX, SY, BX1, BY1, BX2, BY2) || PointInRealBox(EX, EY, BX1, BY1, BX2, BY2)) return true;
        } else if (PointInRealBox(S.Vx, S.Vy, BX1, BY1, BX2, BY2)) {
            return true;
        }
    }
    // An edge can cross the rectangle when some corner lies inside the outline: inside and
    // outside corners mixed, or all inside with the outline passing between them. (Keeping only
    // the exclusive-or of the corners in turn would miss the rectangles whose first two corners
    // lie inside and last two outside, such as one across a room's top edge.)
    return Inside(Outline, X1, Y1) || Inside(Outline, X2, Y1) || Inside(Outline, X2, Y2) || Inside(Outline, X1, Y2);
}

void RoomJudgedRectangle(const TPrimitive& Object, Coord& X1, Coord& Y1, Coord& X2, Coord& Y2) {
    // Routing primitives come here as well, by way of CollectComponentsInRoom, and take the
    // bounding rectangle.
    if (const auto* C = Object.ObjectId == eComponentObject ? dynamic_cast<const TComp*>(&Object) : nullptr)
        C->GetFootprintRect(X1, Y1, X2, Y2);
    else
        Object.GetBoundingRect(X1, Y1, X2, Y2);
}

bool RoomContainsComponent(TOutlineRecords Outline, const TPrimitive* Component) {
    if (!Component) return false;
    Coord X1, Y1, X2, Y2, OX1, OY1, OX2, OY2;
    RoomJudgedRectangle(*Component, X1, Y1, X2, Y2);
    OutlineBox(Outline, OX1, OY1, OX2, OY2);
    // Lying flush with the box is allowed: for an outline box from 0 to 1000, a rectangle ending
    // at 1000 goes on to the next test and one ending at 1001 fails here.
    if (X1 < OX1 || Y1 < OY1 || X2 > OX2 || Y2 > OY2) return false;
    // OutlineTouchesComponent answers false for anything but a component, so for tracks, arcs,
    // vias and fills the box and the centre decide alone.
    if (RectMayCrossOutline(Outline, X1, Y1, X2, Y2) && OutlineTouchesComponent(Outline, Component)) return false;
    // The box is not enough for outlines that are not rectangles. A part standing in the notch of
    // an L-shaped room passes the box test and touches no edge, but its centre lies outside.
    return Inside(Outline, Centre(X1, X2), Centre(Y1, Y2));
}

bool RoomTouchesComponent(TOutlineRecords Outline, const TPrimitive* Component) {
    if (!Component) return false;
    Coord X1, Y1, X2, Y2, OX1, OY1, OX2, OY2;
    RoomJudgedRectangle(*Component, X1, Y1, X2, Y2);
    OutlineBox(Outline, OX1, OY1, OX2, OY2);
    if (!RealBoxesOverlap(X1, Y1, X2, Y2, OX1, OY1, OX2, OY2)) return false;
    // Contact with an edge is enough here, where RoomContainsComponent rejects it. A part astride
    // the outline is therefore touched but not contained, and breaks keep-in and keep-out rooms
    // alike.
    if (RectMayCrossOutline(Outline, X1, Y1, X2, Y2) && OutlineTouchesComponent(Outline, Component)) return true;
    // This catches a component that lies wholly inside and so meets no edge.
    return Inside(Outline, Centre(X1, X2), Centre(Y1, Y2));
}

std::unique_ptr<TViolation> RoomViolation(TConfinementConstraint& Room, TPrimitive* Object) {
    if (!Object || Object->ObjectId != eComponentObject) return nullptr;
    const TOutlineRecords Outline = Room.GetOutline();
    // An outline without edges neither contains nor touches anything: as a keep-in room it is
    // broken by every component, as a keep-out room by none.
    const bool Broken = Room.ConfinementStyle == cfKeepOutside ? RoomTouchesComponent(Outline, Object)
                                                               : !RoomContainsComponent(Outline, Object);
    return Broken ? std::make_unique<TViolation>(&Room, Object, &Room) : nullptr;
}

std::unique_ptr<TViolation> TConfinementConstraint::CheckViolation(TPrimitive* A, TPrimitive* /*B*/) {
    return RoomViolation(*this, A);
}

// ---- helpers over a board's rooms ------------------------------------------------------------------

void CollectComponentsInOutline(TOutlineRecords Outline, TBoard* Board, std::vector<TPrimitive*>& Found,
                                bool CentreOnly, bool ClearFirst, const LayerSet& Layers) {
    // This comes before the clearing, so with a null board or an outline without edges Found keeps
    // its contents even when ClearFirst is set.
    if (!Board || EdgeCount(Outline) <= 0) return;
    if (ClearFirst) Found.clear();
    Board->ForEachObject(
        [&](TPrimitive* C) {
            bool In;
            if (CentreOnly) {
                Coord X1, Y1, X2, Y2;
                // The centre is taken from the full bounding rectangle, while the containment test
                // below works on the footprint rectangle, so the two modes may use different
                // centres for one component.
                C->GetBoundingRect(X1, Y1, X2, Y2);
                In = Inside(Outline, Centre(X1, X2), Centre(Y1, Y2));
            } else {
                In = RoomContainsComponent(Outline, C);
            }
            if (In) Found.push_back(C);
        },
        ObjectBit(eComponentObject), Layers, 0);
}

TObjectClass* CreateClassFromOutline(TOutlineRecords Outline, TBoard* Board) {
    if (!Board || EdgeCount(Outline) <= 0) return nullptr;
    std::vector<TPrimitive*> Members;
    CollectComponentsInOutline(Outline, Board, Members, false, true, LayerSet{eTopLayer, eBottomLayer});
    return FindOrCreateObjectClass(Board, &Members, 1, "", false, true);
}

void TConfinementConstraint::SetScopeFromOutline(TBoard* ABoard) {
    if (!ABoard) return;
    TObjectClass* Class = CreateClassFromOutline(GetOutline(), ABoard);
    if (!Class) {
        // With no class to refer to, the scope becomes an expression that selects nothing.
        SetScope1Expression("False");
        return;
    }
    // The scope refers to the class by name, so a nameless class must get a unique name before the
    // query text is built.
    if (Class->GetName().empty()) {
        std::string Name = "Room Components";
        ABoard->MakeClassNameUnique(1, Name);
        Class->SetName(Name);
    }
    // The name is quoted, so a class name holding a quote keeps the scope a valid query.
    SetScope1Expression(MembershipQueryText("InComponentClass", Class->GetName()));
}

void CollectComponentsInRoomScope(TBoard& Board, TConfinementConstraint& Room, std::vector<TPrimitive*>& Found) {
    Board.ForEachObject(
        [&](TPrimitive* C) {
            if (Scope1Matches(Room, *C) && C->GetMoveable()) Found.push_back(C);
        },
        ObjectBit(eComponentObject), LayerSet::Range(1, 75), 0);
}

void CollectComponentsInRoom(bool OnlySelected, bool InsideRoom, TBoard& Board, TConfinementConstraint& Room,
                             std::vector<TPrimitive*>& Components, std::vector<TPrimitive*>& Routing) {
    // Found components are appended and the list is not cleared, so components already in it also
    // contribute the routing of their nets below.
    CollectComponentsInRoomScope(Board, Room, Components);
    const TOutlineRecords Outline = Room.GetOutline();
    const ObjectSet RoutingKinds = MakeObjectSet({eArcObject, eViaObject, eTrackObject, eFillObject});
    // Each net once: the set stands for the nets' marks and leaves the nets untouched.
    std::unordered_set<const TNet*> Seen;
    const auto CollectNet = [&](TNet* Net) {
        // The net is marked on the first visit, whether or not anything is taken from it. Ten pads
        // on one net thus lead to a single walk over its children, and no primitive is listed
        // twice. Pads without a net end here too.
        if (!Net || !Seen.insert(Net).second) return;
        Net->ForEachChild([&](TPrimitive* P) {
            if (!InObjectSet(RoutingKinds, P->ObjectId) || (OnlySelected && !P->GetSelected())) return;
            const bool Take = InsideRoom ? RoomContainsComponent(Outline, P) : RoomTouchesComponent(Outline, P);
            if (Take) Routing.push_back(P);
        });
    };
    for (TPrimitive* C : Components) {
        const auto* Comp = dynamic_cast<const TComp*>(C);
        if (!Comp) continue;
        Comp->ForEachChild([&](TPrimitive* P) {
            if (P->ObjectId == ePadObject) CollectNet(P->GetEffectiveNet());
        });
    }
}

TConfinementConstraint* FindRoomByName(TBoard& Board, std::string_view Name) {
    TConfinementConstraint* Found = nullptr;
    ForEachRoom(Board, [&](TConfinementConstraint& Room) {
        // ForEachRoom visits the whole list, so the test of Found is what keeps the first match.
        if (!Found && platform::SameText(Room.GetName(), Name)) Found = &Room;
    });
    return Found;
}

bool ChooseRoomNameFromList(TBoard& Board, std::string& Name) {
    // The pick list is shared, so entries left by an earlier use are removed before the room names
    // go in.
    ClearPickList();
    ForEachRoom(Board, [](TConfinementConstraint& Room) { AddPickListItem(Room.GetName()); });
    if (GetPickListCount() == 0) return false;
    const Integer Index = RunPickListDialog();
    // A negative index means that nothing was chosen; it must not reach GetPickListItem.
    return Index >= 0 && GetPickListItem(Index, Name);
}

TConfinementConstraint* PickRoomFromList(TBoard& Board) {
    std::string Name;
    if (!ChooseRoomNameFromList(Board, Name)) return nullptr;
    TConfinementConstraint* Last = nullptr;
    ForEachRoom(Board, [&](TConfinementConstraint& Room) {
        // Later matches overwrite earlier ones, so among rooms of the same name the last in the
        // list is answered.
        if (platform::SameText(Room.GetName(), Name)) Last = &Room;
    });
    return Last;
}

bool ChooseRoomInteractively(TBoard& Board, IPCBGraphicalViewInterface* View, std::string_view Prompt,
                             TConfinementConstraint*& Room) {
    Room = nullptr;
    while (!Room) {
        Coord X = 0, Y = 0;
        // Cancelling the point is the only way out without a room. Cancelling the name list leaves
        // Room null and asks for a point again.
        if (!ChooseLocation(View, Prompt, X, Y)) return false;
        TPrimitive* Found =
            ChooseLocationServices().ObjectAtPoint(View, X, Y, LayerSet::Range(1, 75), ObjectBit(eRuleObject));
        // A rule of another kind under the point becomes null in the cast, just like an empty
        // spot, and leads to the list.
        Room = dynamic_cast<TConfinementConstraint*>(AsRule(Found));
        if (!Room) Room = PickRoomFromList(Board);
    }
    return true;
}

void CreateRoomKeepoutPrimitives(const TConfinementConstraint& Room, std::vector<std::unique_ptr<TPrimitive>>& List) {
    // List may already hold primitives, and these must keep their layer. With 3 entries present
    // and 4 edges appended, only entries 3 to 6 are changed.
    const std::size_t First = List.size();
    CreateOutlinePrimitives(Room.GetOutline(), List);
    for (std::size_t I = First; I < List.size(); ++I) List[I]->Layer = eKeepOutLayer;
}

void AddPrimitivesToBoard(TBoard& Board, const std::vector<std::unique_ptr<TPrimitive>>& List) {
    for (const auto& P : List) {
        Board.AddPrimitive(P.get());
        ViewManagerServices().RepaintPrimitive(Board, *P);
    }
}

void RemovePrimitivesFromBoard(TBoard& Board, const std::vector<std::unique_ptr<TPrimitive>>& List) {
    for (const auto& P : List) {
        // The repaint is asked for while the primitive is still in the board, as it is when
        // adding, so the two steps run in the opposite order there.
        ViewManagerServices().RepaintPrimitive(Board, *P);
        Board.RemovePrimitive(P.get());
    }
}

TRoomKeepoutOutline::TRoomKeepoutOutline(TBoard& ABoard, const TConfinementConstraint& Room) : Board(ABoard) {
    CreateRoomKeepoutPrimitives(Room, List);
    // When a constructor throws, the destructor does not run. This guard, set before the first
    // primitive is added, takes the primitives out of the board before the List member frees them.
    auto Cleanup = platform::ScopeFailure([&] { Remove(); });
    AddPrimitivesToBoard(Board, List);
}

// The destructor's body runs before the members are destroyed, so the board lets go of the
// primitives while List still owns them.
TRoomKeepoutOutline::~TRoomKeepoutOutline() { Remove(); }

void TRoomKeepoutOutline::Remove() noexcept {
    try {
        RemovePrimitivesFromBoard(Board, List);
        return;
    } catch (...) {}
    // A repaint that failed must still leave no freed primitive in the board.
    for (const auto& P : List) {
        // This second pass goes through the whole list again, including primitives the first one
        // already took out. Each removal has its own handler, so one failure does not keep the
        // rest in the board.
        try {
            Board.RemovePrimitive(P.get());
        } catch (...) {}
    }
}

}  // namespace trazelle
