/*
 * Carries the copper of traces and vias into the routing map and out again. Traces are walked
 * corner by corner: vias become point and layer-to-layer pieces, straight runs become segments,
 * and both go through MapSegment, which snaps, clips and then adds or unmaps. MapAllConns feeds in
 * the committed traces at the map build, and MapNotify swaps the changed ones after a routing
 * step. Failure is a state of the map, so work stops once Map.Failed() holds, and callers have to
 * ask the map for it.
 */
#include "autoroute/MapTraces.h"

#include "autoroute/EdgeInsertion.h"
#include "autoroute/MapBuildSteps.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/Traces.h"
#include "model/primitives/Viaobj.h"

#include <cmath>
#include <new>

namespace trazelle::autoroute {

namespace {

// Existed tells a found vertex from one just added, because AddSegmentPiece takes only a vertex
// that was there before as its insertion hint.
TZeltaMapVertex* VertexAt(TRoutingMap& Map, Integer X, Integer Y, Integer Layer, bool& Existed) {
    TZeltaMapVertex* V = Map.FindObjectAt(X, Y, Layer);
    Existed = V != nullptr;
    return V ? V : Map.AddVertex(X, Y, Layer);
}

bool InMap(const TRoutingMap& Map, Integer Layer) {
    return Layer > 0 && Layer < MapLayerIdCount && Map.HasCells(Layer);
}

// A connection's record in the map, nil outside the records.
TConnectionMapRecord* RecordOf(TRoutingMap& Map, Integer Connection) {
    if (Connection <= 0 || Connection >= Integer(Map.ConnectionRecords.size())) return nullptr;
    return Map.ConnectionRecords[std::size_t(Connection)];
}

// The flag is set or cleared on every call, so a trace loses it once its record lists no
// conflicts. A connection without a record counts as free of them.
void MarkConflicts(TRoutingMap& Map, Integer Connection, TTrace& Trace) {
    const TConnectionMapRecord* R = RecordOf(Map, Connection);
    if (R && !R->CurrentConflicts.Empty())
        Trace.TraceFlags |= tfInConflict;
    else
        Trace.TraceFlags &= ~tfInConflict;
}

// A corner carries the width and layer of the segment that leaves it, so both are read from From.
// An odd width loses its half unit: 7 gives 3.
TMapSegmentSpec TraceSegment(TTrace& Trace, Integer Index, const TCorner& From, const TCorner& To) {
    TMapSegmentSpec S;
    S.Primitive = &Trace;
    S.Index = Index;
    S.HalfWidth = From.Width / 2;
    S.Layer1 = S.Layer2 = From.Layer;
    S.X1 = From.X, S.Y1 = From.Y;
    S.X2 = To.X, S.Y2 = To.Y;
    return S;
}

}  // namespace

void SnapSegmentToGrid(TMapSegmentSpec& S, Integer Grid) {
    if (Grid <= 0) return;
    const auto Snap = [&](Integer& A, Integer& B) {
        if (A % Grid == 0 && B % Grid == 0) return;
        const Integer NA = RoundToGrid(A, Grid), NB = RoundToGrid(B, Grid);
        // With grid 10, x from 13 to 20 becomes 10 to 20 and adds 3; y from 44 to 50 becomes 40 to
        // 50 and adds 4. The half width grows by 7 in all, at least as far as either end moved, so
        // the snapped piece still covers the original copper.
        S.HalfWidth += std::max(std::abs(NA - A), std::abs(NB - B));
        A = NA, B = NB;
    };
    Snap(S.X1, S.X2);
    Snap(S.Y1, S.Y2);
}

TZeltaMapEdge* MapSegment(TRoutingMap& Map, TMapSegmentSpec S, Integer Mode) {
    if (!InMap(Map, S.Layer1) || !InMap(Map, S.Layer2) || Map.Failed()) return nullptr;
    try {
        // Snapping and clipping come before the choice of mode, so that a removal looks for the
        // same end points and half width that the addition stored.
        SnapSegmentToGrid(S, Map.DatabaseGrid);
        if (!ClipSegmentToBox(S.X1, S.Y1, S.X2, S.Y2, Map.MinX, Map.MinY, Map.MaxX, Map.MaxY)) return nullptr;
        if (Mode == MapRemove) {
            UnmapSegment(Map, S);
            return nullptr;
        }
        const double DX = double(S.X2) - S.X1, DY = double(S.Y2) - S.Y1;
        const Integer Length = RoundedLength(DX, DY);
        const Integer P = Map.PieceLength;
        if (Map.Triangulated && S.Layer1 == S.Layer2 && P > 0 && Length > P) {
            // equal pieces, none longer than the piece length
            const Integer Count = Length % P != 0 ? Length / P + 1 : Length / P;
            const double Step = double(Length) / Count;
            const Integer StepX = RoundHalfAwayFromZero(DX / Length * Step);
            const Integer StepY = RoundHalfAwayFromZero(DY / Length * Step);
            TMapSegmentSpec Piece = S;
            for (Integer I = 0; I < Count && !Map.Failed(); ++I) {
                // A horizontal length of 2500 with piece length 1000 gives 3 pieces and a step of
                // 833, so they end at 833, 1666 and 2500. The last piece takes the segment's own
                // end, which keeps rounding from leaving a gap.
                Piece.X2 = I + 1 == Count ? S.X2 : Piece.X1 + StepX;
                Piece.Y2 = I + 1 == Count ? S.Y2 : Piece.Y1 + StepY;
                AddSegmentPiece(Map, Piece);
                Piece.X1 = Piece.X2, Piece.Y1 = Piece.Y2;
            }
            return nullptr;
        }
        return AddSegmentPiece(Map, S);
    } catch (const std::bad_alloc&) {
        // Lack of memory or a platform exception becomes a failed map instead of leaving this
        // function, so callers test Map.Failed() after the call.
        Map.Fail();
    } catch (const platform::Exception&) {
        Map.Fail();
    }
    return nullptr;
}

// Expects ends that are already snapped and clipped. A point or a layer-to-layer piece starts with
// both ends on the one vertex of layer 1; only a single-layer piece with some length gets its
// second vertex at once.
TZeltaMapEdge* AddSegmentPiece(TRoutingMap& Map, const TMapSegmentSpec& S) {
    bool Existed = false;
    TZeltaMapVertex* V = VertexAt(Map, S.X1, S.Y1, S.Layer1, Existed);
    TZeltaMapVertex* Hint = Existed ? V : nullptr;
    TZeltaMapVertex* W = V;
    const bool OneLayer = S.Layer1 == S.Layer2;
    if (OneLayer && (S.X1 != S.X2 || S.Y1 != S.Y2)) {
        W = VertexAt(Map, S.X2, S.Y2, S.Layer1, Existed);
        if (Existed) Hint = W;
    }
    TZeltaMapEdge* E = Map.NewPrimitiveEdge(S.Primitive, S.Index, S.KindBits, S.Flags, S.HalfWidth, W, V);
    TZeltaMapEdge* Result = E;
    if (Map.Triangulated) {
        if (!Hint || Hint->EdgeCount == 0) Hint = FindInsertionHint(Map, E);
        Result = InsertConstraintEdge(Map, E, Hint);
        // For a layer-to-layer piece the flips wait until its second end has been moved to layer 2
        // below.
        if (OneLayer) Map.ProcessFlipQueues();
    } else {
        MarkEdgeChanged(*E, efPotentialViasStale);
        Map.RegisterEdgeInCells(E, S.Layer1, 0);
        Map.AttachOffPlaneEdge(E);
        Map.TouchVertex(V);
        if (W != V) Map.TouchVertex(W);
    }
    if (!OneLayer && Result && !Map.Failed()) {
        // from the point on layer 1 to the point on layer 2
        Map.DetachEdge(E);
        // The edge went in as a point on layer 1 and was unlinked while both ends still named that
        // vertex. Only then may the second end move to layer 2 and the edge be linked again.
        E->Vertices[1] = VertexAt(Map, S.X2, S.Y2, S.Layer2, Existed);
        Map.AttachOffPlaneEdge(E);
        Map.TouchVertex(E->Vertices[0]);
        Map.TouchVertex(E->Vertices[1]);
        Map.ProcessFlipQueues();
    }
    return Map.Failed() ? nullptr : Result;
}

void UnmapSegment(TRoutingMap& Map, const TMapSegmentSpec& S) {
    TZeltaMapVertex* V = Map.FindObjectAt(S.X1, S.Y1, S.Layer1);
    if (!V) return;
    if (S.X1 == S.X2 && S.Y1 == S.Y2) {
        TZeltaMapEdge* E = Map.FindPointEdge(V, S.Primitive, S.Layer2, S.HalfWidth, S.Index);
        if (!E) return;
        Map.RegisterEdgeInCells(E, S.Layer1, 1);
        // The far end is read before the edge is deleted, and the vertices are offered for removal
        // only after the edge no longer hangs on them.
        TZeltaMapVertex* Other = E->FarEnd(V);
        Map.DetachEdge(E);
        Map.DeleteEdge(E);
        if (Other != V) Map.TryRemoveVertex(Other);
        Map.TryRemoveVertex(V);
        if (Map.Triangulated) Map.ProcessFlipQueues();
        return;
    }
    TZeltaMapVertex* W = Map.FindObjectAt(S.X2, S.Y2, S.Layer2);
    if (!W) return;
    const TZeltaMapVertex* Avoid = nullptr;
    TZeltaMapVertex* Cur = V;
    // The segment may have become several edges, so the chain is followed from point 1 until it
    // reaches point 2 or breaks off. Avoid keeps the search from turning back, and the step bound
    // ends a walk that never meets W.
    for (Integer Steps = 0; Steps <= Map.EdgeCount() && !Map.Failed(); ++Steps) {
        TZeltaMapEdge* E = Map.FindChainEdge(Cur, S.Primitive, Avoid, S.Layer1, S.HalfWidth, S.Index);
        if (!E) break;
        TZeltaMapVertex* Next = E->FarEnd(Cur);
        RemoveSegmentEdge(Map, E);
        if (Next == W) break;
        Avoid = Cur;
        Cur = Next;
    }
    if (Map.Triangulated) Map.ProcessFlipQueues();
}

// Other copper may join the same two vertices. The edge is unregistered and detached first, so
// that the searches below find only what remains there.
void RemoveSegmentEdge(TRoutingMap& Map, TZeltaMapEdge* E) {
    TZeltaMapVertex* U = E->Vertices[0];
    TZeltaMapVertex* X = E->Vertices[1];
    Map.RegisterEdgeInCells(E, U->Layer, 1);
    Map.DetachEdge(E);
    TZeltaMapEdge* Ring = Map.FindRingEdge(U, X);
    TZeltaMapEdge* Beside = Map.FindOffPlaneEdge(U, X);
    if (Ring && !Ring->IsObstacle()) Ring = nullptr;
    if (Ring || Beside) {
        if (Map.Triangulated) {
            if (Ring && !Beside) {
                // The ring edge is now alone between its vertices. If one beside it remains as
                // well, as when one of three coinciding edges goes, the shared bit stays.
                Ring->KindBits &= ~kbShared;
            } else if (!Ring && Beside) {
                // the twin beside the ring takes the ring place
                Map.DetachEdge(Beside);
                Map.AttachEdge(Beside->Vertices[0], Beside->Vertices[1], Beside);
                if (!Map.FindOffPlaneEdge(U, X)) Beside->KindBits &= ~kbShared;
            }
        }
        Map.DeleteEdge(E);
        return;
    }
    // With no twin left, a free edge closes the gap in the triangulation. It takes its direction
    // from the old edge, so it must be added before that one is deleted.
    if (Map.Triangulated && X != U) Map.AddFreeEdge(U, X, E->Cold().Direction);
    Map.DeleteEdge(E);
    if (X != U) Map.TryRemoveVertex(X);
    Map.TryRemoveVertex(U);
}

bool HasRoutedViaAt(const TRoutingMap& Map, Integer X, Integer Y, Integer Layer) {
    const TZeltaMapVertex* V = Map.FindObjectAt(X, Y, Layer);
    if (!V) return false;
    for (TEdgeNode* N = V->OffPlane; N; N = N->Next) {
        const TZeltaMapEdge* E = N->Edge;
        if (E->IsObstacle() && E->Vertices[0]->Layer != E->Vertices[1]->Layer && E->Cold().Primitive &&
            E->Cold().Primitive->Kind == rkTrace)
            return true;
    }
    return false;
}

void MapVia(TRoutingMap& Map, TZeltaPrimitive* Primitive, Integer Corner, const TVia& Template, Word KindBits,
            Integer Mode, Integer X, Integer Y) {
    Integer Previous = 0;
    // A via on mapped layers 1, 3 and 5, in that order, gives a point on 1, a piece from 3 to 1
    // and a piece from 5 to 3.
    for (Byte L : std::vector<Byte>(Map.Layers)) {
        if (!Template.IsConnectedToLayer(L) || Map.Failed()) continue;
        // Asked before the first piece goes in, so the via does not find itself. A second via at a
        // point that already has one is not counted again.
        if (Previous == 0 && Mode == MapAdd && !HasRoutedViaAt(Map, X, Y, L)) ++Map.RoutedVias;
        TMapSegmentSpec S;
        S.Primitive = Primitive;
        S.Index = Corner;
        S.KindBits = KindBits;
        S.HalfWidth = Template.Diameter / 2;
        S.Layer1 = L, S.X1 = X, S.Y1 = Y;
        S.Layer2 = Previous == 0 ? L : Previous, S.X2 = X, S.Y2 = Y;
        MapSegment(Map, S, Mode);
        Previous = L;
    }
    // Here the question comes after the pieces are gone, so the count falls only when no other
    // trace changes layer at the point.
    if (Previous != 0 && Mode == MapRemove && !HasRoutedViaAt(Map, X, Y, Previous)) --Map.RoutedVias;
}

void MapTrace(TRoutingMap& Map, Integer Connection, TTrace& T, TAutorouter* Router) {
    const Integer Count = T.GetCornerCount();
    Integer FailedVia = -1, FailedSegment = -1;
    bool Unrouted = false;
    bool Broke = false;
    for (Integer I = 0; I + 1 < Count; ++I) {
        TCorner& C = *T.GetCorner(I);
        // The via is mapped before the layer is looked at, so a via on an unrouted corner still
        // enters the map.
        if (C.Via) {
            MapVia(Map, &T, I, *C.Via, 0, MapAdd, C.X, C.Y);
            if (Map.Failed()) {
                FailedVia = I;
                Broke = true;
                break;
            }
        }
        if (C.Layer == 0) {
            Unrouted = true;
            continue;
        }
        // A segment on a layer the map does not hold is passed over without counting as unrouted,
        // so the connection can still count as completed.
        if (!InMap(Map, C.Layer)) continue;
        const TCorner& N = *T.GetCorner(I + 1);
        if (C.X == N.X && C.Y == N.Y) continue;
        if ((N.Flags & cfArcCentre) && I + 2 < Count) {
            RouterTrace(9504220);
            continue;
        }
        MapSegment(Map, TraceSegment(T, I, C, N), MapAdd);
        if (Map.Failed()) {
            FailedSegment = I;
            Broke = true;
            break;
        }
    }
    if (!Broke && Count > 0)
        if (TCorner* Last = T.LastCorner(); Last->Via)
            MapVia(Map, &T, Count - 1, *Last->Via, 0, MapAdd, Last->X, Last->Y);
    if (Map.Failed() && Map.Retrying && Router) {
        // the piece that broke the map is unrouted, so that the next attempt gets through
        bool Repaired = false;
        // The indexes were found on T, so they are checked against the trace handed in, and held
        // corners are left alone. Layer 0 on the failed corner makes the loop above skip its
        // segment at the next build.
        RepairConnectionTrace(*Router, Connection, [&](TTrace& Trace) {
            if (FailedVia >= 0 && FailedVia < Trace.GetCornerCount()) {
                TCorner& C = *Trace.GetCorner(FailedVia);
                if (!(C.Flags & cfHeld)) {
                    C.SetVia(nullptr);
                    C.SetLayer(0);
                    Repaired = true;
                }
            }
            if (FailedSegment >= 0 && FailedSegment + 1 < Trace.GetCornerCount()) {
                TCorner& C = *Trace.GetCorner(FailedSegment);
                if (!(C.Flags & cfHeld) && !(Trace.GetCorner(FailedSegment + 1)->Flags & cfHeld)) {
                    C.SetLayer(0);
                    Repaired = true;
                }
            }
        });
        if (Repaired) Map.Repaired = true;
    }
    MarkConflicts(Map, Connection, T);
    if (!Unrouted && !Broke && GetPlaneNetKind(T.Net) != 4) ++Map.CompletedConnections;
}

// Additions and removals walk the corners in the same way, so that one undoes the other. First and
// Last are brought inside the trace; corner Last gives only its via, since the segment leaving it
// is outside the range.
void MapTraceRange(TRoutingMap& Map, Integer Connection, TTrace& T, Integer First, Integer Mode, Integer Last) {
    if (Mode != MapAdd && Mode != MapRemove) {
        RouterTrace(9504371);
        return;
    }
    const Integer Count = T.GetCornerCount();
    Last = std::min(Last, Count - 1);
    bool Routed = true;
    for (Integer I = std::max(First, 0); I < Last && !Map.Failed(); ++I) {
        TCorner& C = *T.GetCorner(I);
        if (C.Via) MapVia(Map, &T, I, *C.Via, 0, Mode, C.X, C.Y);
        if (C.Layer == 0) {
            Routed = false;
            continue;
        }
        const TCorner& N = *T.GetCorner(I + 1);
        if (C.X == N.X && C.Y == N.Y) continue;
        if ((N.Flags & cfArcCentre) && I + 2 < Count) {
            RouterTrace(9504420);
            continue;
        }
        if (InMap(Map, C.Layer)) MapSegment(Map, TraceSegment(T, I, C, N), Mode);
    }
    if (Last >= 0 && !Map.Failed())
        if (TCorner* C = T.GetCorner(Last); C && C->Via) MapVia(Map, &T, Last, *C->Via, 0, Mode, C->X, C->Y);
    MarkConflicts(Map, Connection, T);
    const bool Counted = Routed && GetPlaneNetKind(T.Net) != 4;
    if (Mode == MapAdd) {
        if (Counted) ++Map.CompletedConnections;
        // a route through to the end without conflicts starts the count of failed attempts again;
        // an unrouted one keeps its count, so that a connection that keeps failing is given up
        if (TConnectionMapRecord* R = RecordOf(Map, Connection); Routed && R && R->CurrentConflicts.Empty())
            R->Attempts = 0;
        if (TTrace* Committed = GetConnection(Connection)) {
            RelinkConnectionPin(*Committed, Committed->StartPin, T.StartPin);
            RelinkConnectionPin(*Committed, Committed->EndPin, T.EndPin);
        }
    } else if (Counted) {
        --Map.CompletedConnections;
    }
}

// Every entry of the connection leaves the old pin's list and one is appended to the new pin's. A
// nil pin, or one that is no static primitive, fails the cast and its side is skipped.
void RelinkConnectionPin(TTrace& Connection, TZeltaPrimitive* OldPin, TZeltaPrimitive* NewPin) {
    if (OldPin == NewPin) return;
    if (auto* Old = dynamic_cast<TZeltaStaticPrimitive*>(OldPin)) std::erase(Old->Connections, &Connection);
    if (auto* New = dynamic_cast<TZeltaStaticPrimitive*>(NewPin)) New->Connections.push_back(&Connection);
}

bool MapAllConns(TRoutingMap& Map, TAutorouter* Router, const std::function<bool()>& Poll,
                 const std::function<void(Integer Percent)>& Progress) {
    const TRouterRun* Run = CurrentRouterRun();
    const Integer Count = Run ? Run->ConnectionCount : 0;
    Map.CompletedConnections = 0;
    // The rule check of every committed trace records the conflicts it finds, so it needs the
    // conflict records of this map (the build dropped those of the map before).
    const bool Checked = Router && Router->Map.get() == &Map;
    if (Checked && (!Router->Conflicts || &Router->Conflicts->GetMap() != &Map)) AttachRouterCoreState(*Router);
    TTrace Scratch;
    Integer Shown = -1;
    for (Integer I = 0; I < Count && !Map.Failed(); ++I) {
        // integer steps in this order: I x 100 / n, then x 30 / 100, then + 40
        const Integer Percent = I * 100 / Count * 30 / 100 + 40;
        // With 200 connections, I = 99 gives 49, then 14, and shows 54. Equal values in a row are
        // reported once.
        if (Progress && Percent != Shown) Progress(Shown = Percent);
        if (Router) Router->Start.Current.Searches = Router->Start.Current.Failures = 0;
        if ((I & 63) == 0 && Poll && Poll()) return false;
        const Integer K = Map.ReversedOrder ? Count - I : I + 1;
        TTrace* T = GetConnection(K);
        if (!T) continue;
        MapTrace(Map, K, *T, Router);
        if (!Checked || Map.Failed()) continue;
        // A committed trace that breaks the rules has its conflicts recorded against the
        // connections it violates; the check's level is kept only then.
        TAlternateLevel Level(Router->Alternates);
        LoadConnectionTrace(K, Scratch);
        const SmallInt Last = static_cast<SmallInt>(Scratch.GetCornerCount() - 1);
        if (!Router->CornerCheck.RecordTraceCornerViolations(T, Scratch, 0, Last)) Level.Keep();
    }
    RouterCheckpoint(9504599);
    if (Progress) Progress(70);
    // True means only that no stop was asked for. A map that failed on the way also ends here, so
    // the caller has to look at Map.Failed() as well.
    return true;
}

// The changes are gone through twice, removals first, so that a new trace can take room which
// another connection of the same set gives up. The conflict lists are updated once, when the last
// change is in.
bool MapNotify(TRoutingMap& Map, const std::vector<TMapChange>& Changes, TAutorouter* Router) {
    if (Changes.empty() || Map.Failed()) return !Map.Failed();
    const auto IsTrace = [](const TTrace* T) { return T && T->Kind == rkTrace; };
    for (const TMapChange& C : Changes) {
        if (Map.Failed()) return false;
        if ((C.Flags & 1) || !IsTrace(C.Previous)) continue;
        MapTraceRange(Map, C.Connection, *C.Previous, 0, MapRemove, C.Previous->GetCornerCount() - 1);
    }
    if (Map.Failed()) return false;
    if (Map.Triangulated) Map.ProcessFlipQueues();
    for (const TMapChange& C : Changes) {
        if (Map.Failed()) return false;
        if ((C.Flags & 2) || !IsTrace(C.Current)) continue;
        MapTraceRange(Map, C.Connection, *C.Current, 0, MapAdd, C.Current->GetCornerCount() - 1);
    }
    if (Map.Failed()) return false;
    if (Router) UpdateConflictLists(*Router);
    return !Map.Failed();
}

}  // namespace trazelle::autoroute
