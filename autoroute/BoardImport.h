// The board as the router sees it. The import decides, object by object, what the router must
// route around (pins for the pads, obstacles for the fixed copper, texts, fills and keep-outs,
// each tagged onto its board object) and what it may rebuild: the free copper and the ratsnest
// of every net become one trace of corners per connection. It also resets the units, builds
// the via templates from the via rules and the drill pairs, takes the layer directions from the
// routing-layers rule and builds the board boundary obstacle from the keep-out tracks.
//
//     TRouterRunScope Scope(Run);
//     TAdvancedRouteImporter Importer(FileName);
//     Importer.Run(Run, Geometry.Layers, Parameters);
#pragma once

#include "autoroute/RouterRun.h"
#include "model/base/BaseType.h"
#include "tools/nets/NetAnalyzer.h"

#include <memory>
#include <string>
#include <vector>

namespace trazelle {
class TBoard;
class TNet;
class TPrimitive;
class TVia;
}  // namespace trazelle

namespace trazelle::autoroute {

struct TRoutingLayers;
struct TRouterParameters;
class TTrace;

class TAdvancedRouteImporter {
public:
    explicit TAdvancedRouteImporter(std::string AName) : Name(std::move(AName)) {}
    // Imports the run's board into the run; Layers receives the layer stack with the kind and
    // direction code of each layer, Parameters the grids the import starts from.
    void Run(TRouterRun& Run, TRoutingLayers& Layers, TRouterParameters& Parameters);

    std::string Name;
};

// The connectivity analysis of one net that turns the net's free copper between its fixed
// objects into traces. Contacts are judged with every size capped at 200 units, so that copper
// only touches where its centre lines meet.
class TTraceBuilder : public TNetAnalyzer {
public:
    using TPath = std::vector<TConnectiveGraphNode*>;

    explicit TTraceBuilder(TNet* ANet);

    void Analyze() override;
    bool PrimitivesTouch(const TPrimitive& A, const TPrimitive& B) override;
    bool PrimitivesTouchCapped(TPrimitive& A, TPrimitive& B) override;
    // An arc's or track's width or a via's size above 200 becomes 200; the old value, -1 when
    // nothing changed.
    Coord CapPrimitiveSize(TPrimitive& P) override;
    void RestorePrimitiveSize(TPrimitive& P, Coord Old) override;

    // The complete paths from the fixed object's node: each runs over free copper (at most one
    // via a step) and ends at another fixed object.
    void WalkPaths(TConnectiveGraphNode* Start);
    // The trace of a path as the board holds it: corners on the copper's ends, each gap of more
    // than 99 units bridged by an unrouted segment (before any clean-up).
    void BuildPathTrace(const TPath& Path, TTrace& Trace) const;

    std::vector<TPath> CompletePaths;
    std::vector<TPath> OpenPaths;
    // the connections made, in order
    std::vector<SmallInt> Made;
};

// Whether the import takes the board object as fixed: what IsFixedRouterObstacle says, and the
// pieces of poured polygons on the routing layers.
bool IsFixedForImport(const TPrimitive& P);

// The via template of the layer pair (layers 1 and 32 when they are no drill pair of the stack)
// in the size and hole of the net's via rule (the defaults without a net or a rule); nil when
// no template matches.
TVia* FindViaTemplate(Integer StartLayer, Integer EndLayer, TNet* Net);
// Frees the old templates and builds them from the via rules and the drill pairs.
void BuildViaTemplates(TRouterRun& Run);

// Every board object the import tagged loses its tag, and the pins and obstacles go.
void ReleaseStaticPrimitives(TRouterRun& Run);

}  // namespace trazelle::autoroute
