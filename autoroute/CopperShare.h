// The copper share cleaner: two connections of one net that leave the same end and run close
// together are made to share copper, the worse route following the better one along the common
// stretch and leaving it with octilinear bends. It works on the tentative routes only, and a
// change is stored only when it keeps both traces' ends, stays octilinear, passes the rule check
// over its changed corners (when the old route passed it) and keeps the vias apart.
//
//     CleanCopperShare(Router);   // after the clean-up of the changed connections
#pragma once

#include "model/base/BaseType.h"

#include <memory>

namespace trazelle::autoroute {

class TAutorouter;
class TTrace;
class TZeltaPrimitive;

// One side of a pair: a connection and its working trace.
struct TCopperShareSide {
    SmallInt Connection = 0;
    // the last corners of the stretch the two sides share (-1 when none) and the last corner
    // they have in common
    Integer Last = -1;
    Integer Joint = -1;
    std::unique_ptr<TTrace> Trace;
    bool Changed = false;
    bool Reversed = false;

    void Reverse();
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
    // Writes a changed side back as its tentative route after the checks; false when it aborted.
    bool UpdateAlt(TCopperShareSide& Side);

    TCopperShareSide A, B;
    bool Aborted = false;

private:
    bool Stopped() const;
    bool SharedEnd(const TCopperShareSide& P, Integer PEnd, const TCopperShareSide& Q, Integer QEnd) const;
    bool HitConn1Conn2(bool Relaxed);
    bool CleanShared();
    bool UniteAndRepair(TCopperShareSide& Follower, const TCopperShareSide& Leader, bool AcuteAllowed);
    bool FindExit(const TCopperShareSide& S, const TTrace& Leader, Integer Index, Integer FromCorner, Integer ToCorner,
                  bool AcuteAllowed, Integer& X, Integer& Y) const;
    Integer RequiredDistance(const TCopperShareSide& P, const TCopperShareSide& Q, Integer PWidth, Integer QWidth,
                             bool Relaxed) const;

    TAutorouter& Router;
};

// Shares copper between the changed connections and their neighbours of the same net; nothing
// in the pass "Fan out to Plane". A pair whose change would leave a clear connection with
// violations is abandoned. Always true.
bool CleanCopperShare(TAutorouter& Router);

}  // namespace trazelle::autoroute
