#include "autoroute/ViaInsertion.h"

#include "autoroute/PathClearing.h"
#include "autoroute/PushLean.h"
#include "autoroute/RouterControl.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"

namespace trazelle::autoroute {

DirectionSet ViaSideBit(Integer Side) {
    static constexpr DirectionSet Bits[4] = {1, 16, 4, 64};
    return Side >= 0 && Side < 4 ? Bits[Side] : 0;
}

TViaInsertion::TViaInsertion(const TClearanceProbes& AProbes, TAlternateDatabase& AStore)
    : Probes(AProbes), Store(AStore) {}

TViaInsertion::~TViaInsertion() = default;

void TViaInsertion::Begin(TPathNodeList& APath, const TPathGrids& AGrids) {
    Path = &APath;
    Grids = UsableGrids(AGrids);
    Connection = PathConnectionOf(APath);
}

bool TViaInsertion::InsertPendingVias(TPathNodeList& APath, const TPathGrids& AGrids) {
    Begin(APath, AGrids);
    return false;
}

bool TViaInsertion::ClearPathSegments(TPathNodeList& APath, const TPathGrids& AGrids) {
    Begin(APath, AGrids);
    return false;
}

TPathNode* TViaInsertion::ClearSegmentAfterNode(TPathNode*, bool) { return nullptr; }
TPathNode* TViaInsertion::ClearViaAtNodeInLevel(TPathNode*) { return nullptr; }
bool TViaInsertion::ClearViaAtNode(TPathNode*, TVia*) { return false; }
void TViaInsertion::AdjustNodeWidths(bool) {}
DirectionSet TViaInsertion::ProbeViaFourSides(Integer, Integer, Integer, TViaHits&) const { return 0; }
void TViaInsertion::PushViaOffAxisObstacles(TPathNode*, TViaHits&) {}
bool TViaInsertion::ComputeShiftTarget(const TPathNode*, DirectionSet, const TViaHit&, Integer&, Integer&) const {
    return false;
}
bool TViaInsertion::ShiftNodeAway(TPathNode*, DirectionSet, TViaHit&) { return false; }
DirectionSet TViaInsertion::PushViaFourWays(TPathNode*, Integer, TViaHits&) { return 0; }
bool TViaInsertion::HitStillValid(const TViaHit&) const { return false; }
bool TViaInsertion::ClearViaRecursive(TPathNode*, DirectionSet) { return false; }
bool TViaInsertion::MoveViaIfClear(TPathNode*, Integer, Integer) { return false; }
bool TViaInsertion::MoveViaStubIfClear(TPathNode*, Integer, Integer) { return false; }
bool TViaInsertion::SnapViaToViaGrid(TPathNode*) { return false; }
bool TViaInsertion::ViaStandsClear(const TPathNode*) const { return false; }
void TViaInsertion::PutTentativeWithoutVia(const TPathNode*) {}

bool InsertPendingVias(TAutorouter& Router) {
    return Router.Vias.InsertPendingVias(Router.Path, Router.PathGrids());
}

bool ClearPathSegments(TAutorouter& Router) {
    return Router.Vias.ClearPathSegments(Router.Path, Router.PathGrids());
}

}  // namespace trazelle::autoroute
