// The copper share cleaner: two connections of one net that run close together, cross or end on
// vias that nearly touch are made to share copper. One follows the other along the common
// stretch, nearby vias merge, a via joins a neighbouring segment at its foot, two close segments
// join, and both traces leave the shared stretch with octilinear bends. It works on the tentative
// routes only, and a change is stored only when it keeps both traces' ends, stays octilinear,
// passes the rule check over its changed corners (when the old route passed it) and keeps the
// vias apart.
//
//     CleanCopperShare(Router);   // after the clean-up of the changed connections
#pragma once

#include "model/base/BaseType.h"

#include <memory>

namespace trazelle {
class TNet;
class TVia;
}  // namespace trazelle

namespace trazelle::autoroute {

class TAutorouter;
class TTrace;
class TZeltaPrimitive;

// One side of a pair: a connection, its working trace and the stretch of it that touches the
// other side.
struct TCopperShareSide {
    SmallInt Connection = 0;
    // first and last corner of the stretch that touches the other side, the corner where the two
    // sides meet (-1 when none) and Last as found, before any extension
    Integer First = 1000;
    Integer Last = -1;
    Integer Joint = -1;
    Integer SavedLast = -1;
    std::unique_ptr<TTrace> Trace;
    bool Changed = false;
    bool Reversed = false;
    Byte Relaxed = 0;  // bit 0: the stretch was found with the relaxed reach

    TCopperShareSide();
    ~TCopperShareSide();
    Integer Count() const;
    // Reverses the trace and maps First, Last and Joint onto the reversed corners.
    void Reverse();
    // The record and a copy of the trace into this side's own trace.
    void CopyFrom(const TCopperShareSide& Source);
};

// A via or a routed segment of one side, as measured against the other side.
struct TCopperShareElement {
    bool IsVia = false;
    Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Byte Layer = 0;
    Integer Half = 0;  // half the via diameter or half the segment width
};

class TCopperShareCleaner {
public:
    explicit TCopperShareCleaner(TAutorouter& ARouter);
    ~TCopperShareCleaner();
    TCopperShareCleaner(const TCopperShareCleaner&) = delete;
    TCopperShareCleaner& operator=(const TCopperShareCleaner&) = delete;

    // Every changed connection against its neighbours, forwards then backwards; a stop request
    // ends the sweep between entries.
    void CleanChangedConnections();
    // The changed connection (side A) against one primitive near it; false on a stop, for a
    // plane net or when the pair's change was abandoned.
    bool CleanAgainst(TZeltaPrimitive* Primitive, bool Relaxed);
    // A against another connection's trace.
    void ProcessConn(SmallInt Other, bool Relaxed);
    // The stretches of A and B that touch each other and the corner where they meet; false when
    // they do not touch or have no common point.
    bool HitConn1Conn2(bool Relaxed);
    // Shares copper between A and B at the end of their stretches: vias onto vias, a via onto a
    // segment, a segment onto a segment, the first that applies.
    bool CleanShared(TCopperShareSide& P, TCopperShareSide& Q);
    // Writes a changed side back as its tentative route after the checks; false when it aborted.
    bool UpdateAlt(TCopperShareSide& Side);

    TCopperShareSide A, B;
    bool Aborted = false;
    Byte ProbeKind = 0;  // 2 while a via is probed, 0 for a segment

private:
    bool Stopped() const;
    bool SharedEnd(const TCopperShareSide& P, Integer PEnd, const TCopperShareSide& Q, Integer QEnd) const;
    bool SharedStart() const;
    // Probes the element against the usable corners of the side; hits widen its stretch.
    bool ProbeSide(const TCopperShareElement& E, TCopperShareSide& Side, Integer Lo, Integer Hi);
    // B's element at corner J against A; hits widen both stretches.
    bool ProbeOtherSide(Integer J, Integer Hi, Integer ALo, Integer AHi);
    bool FindJoint();
    bool JoinAtCrossing();
    bool CleanViaVia(TCopperShareSide& P, Integer PI, TCopperShareSide& Q, Integer QI);
    bool CleanViaSeg(TCopperShareSide& V, Integer VI, TCopperShareSide& S, Integer SI);
    bool MoveViaToCorner(TCopperShareSide& V, Integer VI, TCopperShareSide& S, Integer Corner);
    bool CleanSegSeg(TCopperShareSide& P, Integer PI, TCopperShareSide& Q, Integer QI);
    bool CleanUnite(TCopperShareSide& P, TCopperShareSide& Q);
    bool UniteConn(TCopperShareSide& S, const TCopperShareSide& O);
    bool RepairEnd(TCopperShareSide& S, const TTrace& O, bool AcuteAllowed, Integer Index);
    bool FindExit(const TCopperShareSide& S, Integer From, Integer To, const TTrace& O, Integer Index, bool RefCheck,
                  bool PrevCheck, Integer& X, Integer& Y) const;
    bool ViaSiteFree(Integer X, Integer Y, const TVia* Via, const TCopperShareSide& Side) const;
    // The required distance between two elements of the pair: their clearance (5 times it when a
    // side is relaxed) plus their half sizes.
    Integer Required(const TCopperShareElement& P, const TCopperShareElement& Q, bool AllowRelaxed = true) const;
    bool Close(const TCopperShareElement& P, const TCopperShareElement& Q) const;
    bool Relaxed() const;
    Integer Distance(const TCopperShareElement& P, const TCopperShareElement& Q) const;
    Integer Grid() const;
    bool RoutingLayer(Integer Layer) const;

    TAutorouter& Router;
    // the records and traces kept while CleanUnite tries its attempts
    TCopperShareSide KeptA, KeptB;
};

// Shares copper between the changed connections and their neighbours of the same net; nothing
// in the pass "Fan out to Plane". A pair whose change would leave a clear connection with
// violations is abandoned. Always true.
bool CleanCopperShare(TAutorouter& Router);

}  // namespace trazelle::autoroute
