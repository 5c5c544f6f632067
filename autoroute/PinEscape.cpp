/*
 * Finds where copper hems in pins and traces, and records it as escape bits on the ends of map
 * edges. The scans go from pads or trace corners to map edges, set EscapeLayer and start walks
 * along the axes. Each walk turns the board into a frame where it heads toward growing X, steps
 * recursively from vertex to vertex through copper too close to pass, and sets the bits as it
 * unwinds from a blocker. Frame, Marking, Depth and EscapeLayer are shared members, so walks
 * cannot overlap. AttachPinEscapes has to supply the map, layers and grid values first.
 */
#include "autoroute/PinEscape.h"

#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"
#include "model/board/Boardobj.h"
#include "model/groups/Compobj.h"
#include "model/primitives/Padobj.h"

#include <algorithm>

namespace trazelle::autoroute {

// Clears the walk state only; the attached pointers, grid values and Poll stay as they are.
void TPinEscapes::Reset() {
    EscapeLayer = 0;
    Marking = false;
    ExchangeXY = false;
    NegateX = false;
    Depth = 0;
}

// Without attached flags no stop is ever reported.
bool TPinEscapes::StopRequested() const {
    return AbortFlags && (*AbortFlags & (MapStopRequested | MapEngineFailure)) != 0;
}

// ---- The frame ------------------------------------------------------------------------------------

bool TPinEscapes::SetFrame(Integer Direction) {
    // For the point (3, 7) FrameX gives 3 going right, 7 going up, -3 going left and -7 going
    // down, so "ahead" is a larger FrameX in all four. An unknown direction is reported and leaves
    // the frame of ewRight.
    ExchangeXY = Direction == ewUp || Direction == ewDown;
    NegateX = Direction == ewLeft || Direction == ewDown;
    if (Direction == ewUp || Direction == ewRight || Direction == ewDown || Direction == ewLeft) return true;
    RouterTrace(9544101);
    return false;
}

Integer TPinEscapes::FrameX(Integer X, Integer Y) const {
    const Integer F = ExchangeXY ? Y : X;
    return NegateX ? -F : F;
}

// Not mirrored for left and down: the lateral value is only compared with bands measured in the
// same frame, so its sign does not matter.
Integer TPinEscapes::FrameY(Integer X, Integer Y) const { return ExchangeXY ? X : Y; }

// ---- Scans ----------------------------------------------------------------------------------------

void TPinEscapes::ScanComponentPads() {
    if (!Board) return;
    // The callbacks return nothing, so after a stop the remaining components and pads are still
    // visited but do no work.
    Board->ForEachComponent([this](TPrimitive* Object) {
        if (StopRequested()) return;
        static_cast<TComp*>(Object)->ForEachChild([this](TPrimitive* Child) {
            if (Child->ObjectId == ePadObject && !StopRequested()) MarkPadEscapes(static_cast<TPad*>(Child));
        });
    });
}

void TPinEscapes::MarkPadEscapes(TPad* Pad) {
    TZeltaPin* Pin = GetPadPin(Pad);
    if (!Pin || !Map || !Layers) return;
    for (Byte L : Map->Layers) {
        if (StopRequested()) return;
        // The range test must come first, as L indexes Records.
        if (L >= LayerRecordCount || !Layers->Records[L].Mapped || !Layers->Records[L].Routable) continue;
        if (!PadHasCopperOnLayer(*Pad, L)) continue;
        // Set before the call because MarkPinEscapes finds the pin's edge, and its routes, on this
        // layer.
        EscapeLayer = L;
        MarkPinEscapes(Pin);
    }
}

// Looks first among the edges of the cell under the pin's centre for an attached one starting on
// the layer, then among the off-plane edges of a vertex exactly at the centre. Null when the pin
// has no edge there, which callers take as nothing to walk.
TZeltaMapEdge* TPinEscapes::FindPinEdge(const TZeltaPrimitive* Pin, Integer Layer) const {
    const auto* Static = dynamic_cast<const TZeltaStaticPrimitive*>(Pin);
    if (!Map || !Static) return nullptr;
    const Integer X = Static->GetX(), Y = Static->GetY();
    if (const TMapCell* Cell = Map->CellAt(X, Y, Layer))
        for (TZeltaMapEdge* E : Cell->Edges)
            if (E->Cold().Primitive == Pin && !E->IsDetached() && E->Vertices[0]->Layer == Layer) return E;
    // a point edge at the pad's centre
    if (TZeltaMapVertex* V = Map->FindObjectAt(X, Y, Layer))
        for (TEdgeNode* N = V->OffPlane; N; N = N->Next)
            if (N->Edge && N->Edge->Cold().Primitive == Pin) return N->Edge;
    return nullptr;
}

// The first walk is a probe without marking, because being blocked one way is harmless while the
// other way is open. Away from fixed vertices, which MarkEdgeEnds marks even in a probe, bits are
// left only when both ways are blocked; a walk that finds no blocker sets none.
void TPinEscapes::WalkAxis(TZeltaMapEdge* Edge, Integer Forward, Integer Backward) {
    if (StopRequested()) return;
    Marking = false;
    if (WalkFromEdge(Edge, Forward)) {
        Marking = true;
        if (WalkFromEdge(Edge, Backward)) WalkFromEdge(Edge, Forward);
    } else {
        Marking = false;
        if (WalkFromEdge(Edge, Backward)) {
            Marking = true;
            WalkFromEdge(Edge, Forward);
        }
    }
}

// Marks from the start and judges each direction alone, with no need for the opposite one to be
// blocked too.
void TPinEscapes::WalkAllDirections(TZeltaMapEdge* Edge) {
    Marking = true;
    for (Integer D : {ewRight, ewUp, ewLeft, ewDown}) {
        if (StopRequested()) return;
        WalkFromEdge(Edge, D);
    }
}

void TPinEscapes::MarkPinEscapes(TZeltaPrimitive* Pin) {
    TZeltaMapEdge* E = FindPinEdge(Pin, EscapeLayer);
    if (!E) return;
    // A pin with a route on this layer gets marks on every blocked side, even when the opposite
    // side is open.
    if (Alternates && PinHasRouteOnLayer(*Alternates, *Pin, EscapeLayer)) {
        WalkAllDirections(E);
        return;
    }
    WalkAxis(E, ewRight, ewLeft);
    WalkAxis(E, ewUp, ewDown);
}

void TPinEscapes::MarkTraceEscapes(TZeltaPrimitive* Primitive, const TTrace& Trace) {
    // Both ends must be pins before StartPin and EndPin may be cast below.
    if (!Map || !Trace.EndIsPin(0) || !Trace.EndIsPin(1)) return;
    MarkPadEscapes(static_cast<TZeltaPin*>(Trace.StartPin)->GetPad());
    MarkPadEscapes(static_cast<TZeltaPin*>(Trace.EndPin)->GetPad());
    const auto Walk = [this](TZeltaMapEdge* E, bool Segment) {
        if (StopRequested()) return;
        // Fixed edges are walked all ways. A via's edge is tried on both axes, a segment only
        // across its own run: a vertical one right and left, a horizontal one up and down. Slanted
        // segments are not walked.
        if (E->KindBits & kbFixed) {
            WalkAllDirections(E);
        } else if (!Segment) {
            WalkAxis(E, ewRight, ewLeft);
            WalkAxis(E, ewUp, ewDown);
        } else if (E->Vertices[0]->X == E->Vertices[1]->X) {
            WalkAxis(E, ewRight, ewLeft);
        } else if (E->Vertices[0]->Y == E->Vertices[1]->Y) {
            WalkAxis(E, ewUp, ewDown);
        }
    };
    const Integer N = Trace.GetCornerCount();
    for (Integer I = 0; I < N && !StopRequested(); ++I) {
        const TCorner& C = *Trace.GetCorner(I);
        // the via's edges, each like a pin's edge on the layer of its second vertex
        if (C.Via)
            for (Byte L : Map->Layers) {
                TZeltaMapVertex* V = Map->FindObjectAt(C.X, C.Y, L);
                for (TEdgeNode* Node = V ? V->OffPlane : nullptr; Node; Node = Node->Next) {
                    TZeltaMapEdge* E = Node->Edge;
                    if (!E || E->Cold().Primitive != Primitive || E->Cold().Index != I || E->Vertices[0] != V) continue;
                    // Set again for every edge, since the pad scans above and earlier walks leave
                    // another layer here.
                    EscapeLayer = E->Vertices[1]->Layer;
                    Walk(E, false);
                }
            }
        // The last corner starts no segment, so N corners give at most N - 1 of them.
        if (I + 1 >= N || C.Layer == 0) continue;
        // the segment's edges, each seen once in the cell of its first vertex
        const TCorner& D = *Trace.GetCorner(I + 1);
        Integer C0, R0, C1, R1;
        // The smaller and larger coordinates are taken apart, so the cell range covers the segment
        // whichever way it runs.
        Map->CellIndexOf(std::min(C.X, D.X), std::min(C.Y, D.Y), C0, R0);
        Map->CellIndexOf(std::max(C.X, D.X), std::max(C.Y, D.Y), C1, R1);
        for (Integer Row = R0; Row <= R1; ++Row)
            for (Integer Column = C0; Column <= C1; ++Column) {
                TMapCell* Cell = Map->GetCell(Column, Row, C.Layer);
                if (!Cell) continue;
                for (std::size_t K = 0; K < Cell->Edges.size(); ++K) {
                    TZeltaMapEdge* E = Cell->Edges[K];
                    if (E->Cold().Primitive != Primitive || E->Cold().Index != I || E->IsDetached() || E->IsOffPlane())
                        continue;
                    const TZeltaMapVertex* V0 = E->Vertices[0];
                    // An edge can be listed in several cells; accepting it only in the cell of its
                    // first vertex keeps it from being walked twice.
                    if (V0->Layer != C.Layer || Map->CellAt(V0->X, V0->Y, V0->Layer) != Cell) continue;
                    EscapeLayer = V0->Layer;
                    Walk(E, true);
                }
            }
    }
}

// Returns true when interrupted, with the layers not yet reached still carrying their old marks.
// Edges are met from both ends, which is harmless as bits are only cleared.
bool TPinEscapes::ResetMapEdgeMarks(bool ClearPushMarks) {
    if (!Map) return false;
    for (Byte L : Map->Layers) {
        if ((Poll && Poll()) || StopRequested()) return true;
        Map->ForEachCell(L, [ClearPushMarks](TMapCell& Cell) {
            for (TZeltaMapVertex* V : Cell.Vertices) {
                MarkVertex(*V, vfChanged);
                for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E)) {
                    E->Flags &= ~(efEscape0 | efEscape1);
                    if (ClearPushMarks && E->IsObstacle()) E->KindBits &= ~kbPushBlocked;
                }
                for (TEdgeNode* N = V->OffPlane; N; N = N->Next)
                    if (N->Edge && N->Edge->IsObstacle()) N->Edge->Flags &= ~(efEscape0 | efEscape1);
            }
        });
    }
    return false;
}

// ---- Walks ----------------------------------------------------------------------------------------

bool TPinEscapes::WalkFromEdge(TZeltaMapEdge* Edge, Integer Direction) {
    if (!Edge || Edge->IsDetached()) return false;
    SetFrame(Direction);
    const TZeltaMapVertex* A = Edge->Vertices[0];
    const TZeltaMapVertex* B = Edge->Vertices[1];
    const Integer W = Edge->Cold().HalfWidth;
    // An edge from (100, 50) to (160, 50) with half width 10, walked to the right, gives a front
    // of 170 and a lateral band from 40 to 60.
    const Integer XTo = std::max(FrameX(A), FrameX(B)) + W;
    const Integer Low = std::min(FrameY(A), FrameY(B)) - W;
    const Integer High = std::max(FrameY(A), FrameY(B)) + W;
    TZeltaMapVertex* V = Edge->Vertices[0];
    TEscapeExtents Extents;
    VertexBlockExtents(V, Low, High, Extents);
    // An XMax still at its starting value means no copper at the vertex was counted; the edge's
    // own front then serves as the reach. The blocker answer is ignored here, since the walk
    // starts on this copper.
    const bool Found = Extents.XMax != TEscapeExtents{}.XMax;
    const Integer Reach = Found ? Extents.XMax : XTo;
    V->Flags |= vfEscape;
    Depth = 0;
    const bool Blocked = RecursiveWalk(V, Reach, High, Low);
    V->Flags &= ~vfEscape;
    return Blocked;
}

bool TPinEscapes::RecursiveWalk(TZeltaMapVertex* V, Integer Reach, Integer High, Integer Low) {
    // A walk that gets too deep is taken as blocked, which also bounds the recursion.
    if (Depth > EscapeDepthLimit) return true;
    if (V->IsLattice() && Map && Map->IsOnBoundary(V)) {
        RouterTrace(9544111);
        return true;
    }
    // a track fits before anything that starts this far beyond the reach
    const std::int64_t Room = std::int64_t{Reach} + LargestMinimumWidth + 2 * std::int64_t{DefaultClearance};
    bool Blocked = false;
    for (TZeltaMapEdge* E = V->FirstEdge; E; E = V->NextRingEdge(E)) {
        // Returning here still lets each caller clear vfEscape and count Depth down, so a stop
        // leaves no walk flags behind.
        if (StopRequested()) return false;
        TZeltaMapVertex* W = E->FarEnd(V);
        // Only vertices strictly ahead in the frame are followed, and none already on the current
        // path.
        if (FrameX(W) <= FrameX(V) || (W->Flags & vfEscape)) continue;
        TEscapeExtents X;
        const bool Blocker = VertexBlockExtents(W, Low, High, X);
        // Copper ending at or behind V does not narrow the way ahead, so this edge counts as open.
        if (FrameX(V) >= X.XMax) continue;
        // With a reach of 170, a minimum width of 8 and a clearance of 6, Room is 170 + 8 + 12 =
        // 190: copper starting at 190 or beyond leaves space for a track.
        if (X.XMin >= Room) continue;
        if (Blocker) {
            MarkEdgeEnds(V, E, X.YMax, X.YMin);
            // One blocked edge makes the whole vertex blocked, yet the loop goes on so that the
            // other edges get their marks too.
            Blocked = true;
            continue;
        }
        W->Flags |= vfEscape;
        ++Depth;
        // The band shrinks to the part this copper covers: 40 to 60 against copper from 45 to 80
        // leaves 45 to 60 for the next step.
        const Integer NewHigh = std::min(X.YMax, High), NewLow = std::max(X.YMin, Low);
        if (RecursiveWalk(W, X.XMax, NewHigh, NewLow)) {
            MarkEdgeEnds(V, E, NewHigh, NewLow);
            Blocked = true;
        }
        // The flag belongs to the path, not the search: once cleared, the vertex can be entered
        // again by another way with a different band.
        W->Flags &= ~vfEscape;
        --Depth;
    }
    return Blocked;
}

bool TPinEscapes::VertexBlockExtents(TZeltaMapVertex* W, Integer Low, Integer High, TEscapeExtents& Extents) const {
    Extents = TEscapeExtents{};
    bool Blocker = false;
    const auto Look = [&](const TZeltaMapEdge* E) {
        // The order matters: TestNeuronExtents widens the extents for copper that counts, and only
        // such copper is then asked whether it is a blocker.
        if (E && E->IsObstacle() && TestNeuronExtents(*E, Low, High, Extents) && IsEscapeBlocker(*E)) Blocker = true;
    };
    for (TZeltaMapEdge* E = W->FirstEdge; E; E = W->NextRingEdge(E)) Look(E);
    for (TEdgeNode* N = W->OffPlane; N; N = N->Next) Look(N->Edge);
    return Blocker;
}

bool TPinEscapes::TestNeuronExtents(const TZeltaMapEdge& Edge, Integer Low, Integer High,
                                    TEscapeExtents& Extents) const {
    const TZeltaMapVertex* A = Edge.Vertices[0];
    const TZeltaMapVertex* B = Edge.Vertices[1];
    const Integer X0 = FrameX(A), X1 = FrameX(B), Y0 = FrameY(A), Y1 = FrameY(B);
    // Compares centre lines without the half width; a line exactly on the band's border still
    // counts.
    if (std::max(Y0, Y1) < Low || std::min(Y0, Y1) > High) return false;
    if (X0 != X1 && Y0 != Y1) return false;
    const Integer W = Edge.Cold().HalfWidth;
    // Copper that ends short of the front found so far is left out entirely, so it does not widen
    // the lateral extents either.
    if (std::int64_t{std::max(X0, X1)} + W < Extents.XMax) return false;
    const TZeltaPrimitive* P = Edge.Cold().Primitive;
    if (P && P->Kind == rkTrace && !(Edge.KindBits & kbFixed) && A->Layer == B->Layer) {
        // a trace that has a movable parallel piece here could give way
        for (const TZeltaMapVertex* V : {A, B})
            for (TZeltaMapEdge* F = V->FirstEdge; F; F = V->NextRingEdge(F))
                if (F->IsObstacle() && F->Cold().Primitive == P && TestParallel(*F, Low, High)) return false;
    }
    Extents.XMin = std::min(Extents.XMin, std::min(X0, X1) - W);
    Extents.XMax = std::max(Extents.XMax, std::max(X0, X1) + W);
    Extents.YMin = std::min(Extents.YMin, std::min(Y0, Y1) - W);
    Extents.YMax = std::max(Extents.YMax, std::max(Y0, Y1) + W);
    return true;
}

bool TPinEscapes::TestParallel(const TZeltaMapEdge& Edge, Integer Low, Integer High) const {
    const TZeltaMapVertex* A = Edge.Vertices[0];
    const TZeltaMapVertex* B = Edge.Vertices[1];
    const Integer Y0 = FrameY(A), Y1 = FrameY(B);
    if (std::max(Y0, Y1) < Low || std::min(Y0, Y1) > High) return false;
    if (Y0 != Y1) return false;
    // With a pitch of 20, a piece from 100 to 115 is too short to count and one from 100 to 120 is
    // long enough.
    if (std::abs(std::int64_t{FrameX(A)} - FrameX(B)) < RoutingPitch) return false;
    if (Edge.KindBits & kbFixed) return false;
    // A trace of two corners is a single run between its ends, so it is not counted as able to
    // give way.
    return !IsTwoCornerConnection(Edge.Cold().Primitive);
}

// Decides where a walk ends for good: obstacles, fixed traces, and pins with a route on
// EscapeLayer. Other copper is walked through, and an unknown kind is reported and does not block.
bool TPinEscapes::IsEscapeBlocker(const TZeltaMapEdge& Edge) const {
    const TZeltaPrimitive* P = Edge.Cold().Primitive;
    if (!P) return false;
    switch (P->Kind) {
        case rkTrace: return (Edge.KindBits & kbFixed) != 0;
        case rkObstacle: return true;
        case rkPin: return Alternates && PinHasRouteOnLayer(*Alternates, *P, EscapeLayer);
        case rkSpareVia: return false;
        default: RouterTrace(9544121); return false;
    }
}

bool TPinEscapes::IsTwoCornerConnection(const TZeltaPrimitive* Connection) const {
    if (!Connection || Connection->Kind != rkTrace) return false;
    // The trace held in the alternates for this connection takes precedence; the primitive itself
    // is used when there is none.
    const TTrace* T = Alternates ? Alternates->GetPrimitive(Connection->ConnectionIndex) : nullptr;
    if (!T) T = static_cast<const TTrace*>(Connection);
    return T->GetCornerCount() == 2;
}

void TPinEscapes::MarkEdgeEnds(TZeltaMapVertex* V, TZeltaMapEdge* E, Integer A, Integer B) {
    // Fixed vertices are marked even while Marking is off, so the probing walks of WalkAxis can
    // leave bits there.
    if (!(V->Flags & vfFixed) && !Marking) return;
    // whether the lateral span of the two vertices covers the band from B up to A
    const auto Spans = [this, A, B](const TZeltaMapVertex* P, const TZeltaMapVertex* Q) {
        const Integer YP = FrameY(P), YQ = FrameY(Q);
        // For a band from B = 40 to A = 60, vertices at 30 and 70 cover it in either order, while
        // 45 and 70 do not.
        return (B >= YP && YQ >= A) || (B >= YQ && YP >= A);
    };
    const auto EndBit = [](const TZeltaMapEdge* F, const TZeltaMapVertex* At) {
        return F->EndIndexOf(At) == 1 ? efEscape1 : efEscape0;
    };
    const auto MarkAround = [&](TZeltaMapVertex* At, const TZeltaMapVertex* Other) {
        // A bit stands for the corner between an edge and the next one round that end. The corner
        // after E is therefore stored on E, the one before it on the preceding edge, and each is
        // set only if the far ends of its two edges cover the band.
        const Word Bit = EndBit(E, At);
        if (TZeltaMapEdge* After = E->NextEdgeAt(At); After && !(E->Flags & Bit) && Spans(Other, After->FarEnd(At)))
            E->Flags |= Bit;
        if (TZeltaMapEdge* Before = E->PrevEdgeAt(At)) {
            const Word BeforeBit = EndBit(Before, At);
            if (!(Before->Flags & BeforeBit) && Spans(Other, Before->FarEnd(At))) Before->Flags |= BeforeBit;
        }
    };
    TZeltaMapVertex* O = E->FarEnd(V);
    MarkAround(V, O);
    MarkAround(O, V);
}

// ---- The control object's walks -----------------------------------------------------------------

void AttachPinEscapes(TAutorouter& R) {
    TPinEscapes& P = R.Escapes;
    // Borrowed pointers and copied grid values: after the router's map is replaced or its grids
    // change, this has to run again before the next walk.
    P.Map = R.Map.get();
    P.Alternates = &R.Alternates;
    P.Layers = &R.Geometry.Layers;
    P.Board = R.Board;
    P.LargestMinimumWidth = R.Geometry.Grids.LargestMinimumWidth;
    P.DefaultClearance = R.Geometry.Grids.DefaultClearance;
    P.RoutingPitch = R.Geometry.Grids.RoutingPitch;
    P.AbortFlags = &R.AbortFlags;
    P.Poll = [] { return PollRouterMessages(); };
}

}  // namespace trazelle::autoroute
