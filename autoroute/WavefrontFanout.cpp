/*
 * Routes a single pin out to a layer change by running one search through the router's shared
 * state: its current path, its search contexts and its levelled store of tentative routes. Each
 * try searches, cuts the path to a stub, threads it, then inserts vias and clears segments inside
 * a store level of its own, so a failed try can be dropped whole. Path and store work in opposite
 * directions: the path runs from the far end back to the pad, and the trace is reversed before it
 * is stored.
 */
#include "autoroute/WavefrontFanout.h"

#include "autoroute/ConnectionCleanup.h"
#include "autoroute/CornerChecks.h"
#include "autoroute/CostTable.h"
#include "autoroute/PathNodes.h"
#include "autoroute/RouterControl.h"
#include "autoroute/RouterGeometry.h"
#include "autoroute/SpareVias.h"
#include "autoroute/Traces.h"
#include "autoroute/ViaInsertion.h"
#include "autoroute/Wavefront.h"
#include "model/primitives/Padobj.h"

#include <algorithm>

namespace trazelle::autoroute {

void CutPathAtFirstVia(TAutorouter& Router, const TTrace& Trace) {
    TPathNodeList& Path = Router.Path;
    if (Path.StartObject || !Path.Head) return;
    // With nodes A, B, V, C, pad and V the first via, A and B are removed and the new node goes in
    // front: far, V, C, pad. Reversed later, that reads pad, C, V, far.
    TPathNode* Via = Path.Head;
    while (Via && !Via->Via) Via = Via->Next;
    if (!Via) return;
    while (Path.Head != Via) Path.RemovePathNode(Path.Head);
    const TCorner* Far = Trace.LastCorner();
    // A trace without corners gives no far point, so the node then falls on the via itself.
    TPathNode* Copy = Path.InsertPathNode(Via, Far ? Far->X : Via->X, Far ? Far->Y : Via->Y, true);
    Copy->Layer = 0;
    // the unrouted stretch to the far pin belongs to no map edge
    Copy->Edge = nullptr;
    Copy->Vertex = nullptr;
    Copy->PotentialVia = nullptr;
    Copy->Flags &= Word(~pnTroubleMarks);
    Path.StartObject = Trace.EndPin;
}

bool WavefrontFanOut(TAutorouter& Router, const TTrace& Connection, TTrace& Trace, Integer Margin) {
    // The kind test must come before the cast below, which is unchecked.
    if (!Trace.StartPin || Trace.StartPin->Kind != rkPin || !Router.Map) return false;
    const TPad* Pad = static_cast<const TZeltaPin*>(Trace.StartPin)->GetPad();
    if (!Pad) return false;
    const Integer L = PadRouterLayer(*Pad);
    const SmallInt N = Connection.ConnectionIndex;
    TTrace* Committed = GetConnection(N);
    if (!Committed) return false;
    TTrace Scratch;

    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Pad->GetBoundingRect(X1, Y1, X2, Y2);
    // A pad spanning 100 to 160 in X with a margin of 50 gives a window from 50 to 210.
    Router.FanoutMinX = Integer(X1) - Margin;
    Router.FanoutMinY = Integer(Y1) - Margin;
    Router.FanoutMaxX = Integer(X2) + Margin;
    Router.FanoutMaxY = Integer(Y2) + Margin;
    if (L > 0)
        PlaceSpareViasInArea(Router, Router.FanoutMinX, Router.FanoutMinY, L, Router.FanoutMaxX, Router.FanoutMaxY);

    TCurrentConnection& Current = Router.Start.Current;
    Current = {};
    Current.Index = N;
    Current.Committed = Committed;
    Current.Net = Committed->Net;
    Current.Width = Committed->GetCornerCount() > 0 ? Committed->GetCorner(0)->Width : 0;
    Router.Start.SetConnectionWidth();

    // Every layer is closed first and only the pad's own is reopened below, which keeps the search
    // from running tracks elsewhere.
    Router.Start.LayerClosed.fill(true);
    const auto& Records = Router.Geometry.Layers.Records;
    if (L <= 0 || L >= MapLayerIdCount || std::size_t(L) >= Records.size() || !Records[std::size_t(L)].Routable)
        return false;
    Router.Start.LayerClosed[std::size_t(L)] = false;

    TAlternateDatabase& Store = Router.Alternates;
    const TCostTable& Costs = Router.Parameters.CurrentCosts;
    const auto Aborted = [&] { return Router.AbortFlags != 0; };
    const auto StopCheck = [&] { return PollRouterMessages() || Aborted(); };
    // the context of the search in hand: the path and its blocked edges refer to it
    TSearchContext Context = Router.SearchContextFor(N, 1);
    Router.Path.Context = &Context;
    bool Success = false;
    // Only a failed via insertion or segment clearing advances I; any other failure leaves the
    // loop. Try 12 still searches with iteration 10, because of the cap below.
    for (Integer I = 1;;) {
        if (StopCheck()) break;
        Router.ConnectionTime = 0;
        if (I > Costs.Iterations) break;
        Router.Loop.Iteration = std::min<Integer>(I, 10);
        while (Store.GetLevel() > 1) Store.EndLevel(false);
        // Assigned in place, so the path's pointer to Context stays valid; the window must be set
        // again because the assignment overwrites it.
        Context = Router.SearchContextFor(N, Router.Loop.Iteration);
        Context.WindowMinX = Router.FanoutMinX, Context.WindowMinY = Router.FanoutMinY;
        Context.WindowMaxX = Router.FanoutMaxX, Context.WindowMaxY = Router.FanoutMaxY;
        Router.Path.PathWidth = Current.Width;
        TZeltaMapEdge* Goal = nullptr;
        {
            TDispersionWavefront Wave(Context);
            Wave.Reset();
            if (Wave.SeedFromTrace(Trace, true)) Goal = Wave.Expand();
        }
        if (!Goal || StopCheck()) break;
        if (!Router.Path.BuildPathFromGoal(Goal)) break;
        CutPathAtFirstVia(Router, Trace);
        if (!Router.Threader.Thread(Router.Path, Router.PathGrids())) break;
        if (StopCheck()) break;
        Store.BeginLevel();
        // Clearing is skipped when via insertion fails.
        if (!InsertPendingVias(Router) || !ClearPathSegments(Router)) {
            if (Aborted()) break;
            ++I;
            continue;
        }
        if (StopCheck()) break;
        Router.Aligner.Align(Router.Path, Router.PathGrids());
        if (StopCheck()) break;
        if (!Router.Path.PathToTrace(Scratch)) break;
        // the path runs back from the far end: the stub starts at the pad
        Scratch.Reverse();
        Scratch.Simplify();
        Store.PutTrace(N, 0, Scratch);
        cleanUpChanged(Router);
        if (Aborted()) break;
        if (!Router.CornerCheck.CheckTentativeRoutes(Store, true)) break;
        while (Store.GetLevel() > 1) Store.EndLevel(true);
        // Read back because the clean-up may have changed the stored route since it was put.
        Store.GetTrace(N, Scratch);
        Scratch.CopyTo(Trace);
        Success = true;
        break;
    }
    // Edges are unblocked while Context is still attached; the pointer is then cleared because
    // Context is a local.
    Router.Path.UnblockEdges();
    Router.Path.Context = nullptr;
    if (Router.Conflicts) Router.Conflicts->RemoveConnectionConflicts(Committed);
    if (!Success)
        while (Store.GetLevel() > 1) Store.EndLevel(false);
    // a failure, or a route that does not leave the pad routed, leaves the committed route
    if (!Success || (Trace.GetCornerCount() > 0 && Trace.GetCorner(0)->Layer == 0)) LoadConnectionTrace(N, Scratch);
    // After a success Scratch normally still holds the route read back above, so this stores the
    // same route again.
    Store.PutTrace(N, 0, Scratch);
    return Success;
}

}  // namespace trazelle::autoroute
