// A small routing map over a board with one clearance rule, for the probes, the conflicts and
// the tentative routes: obstacles, pins and traces are entered into the map's cells by hand.
#pragma once

#include "autoroute/ClearanceProbes.h"
#include "autoroute/MapBuild.h"
#include "autoroute/PushLean.h"
#include "autoroute/RouterClearance.h"
#include "autoroute/RouterObjects.h"
#include "autoroute/RouterRun.h"
#include "autoroute/RoutingLayers.h"
#include "autoroute/TentativeRoutes.h"
#include "autoroute/Traces.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Viaobj.h"
#include "tests/rules/RuleCheckBoard.h"

#include <memory>
#include <vector>

namespace trazelle::test {

struct TCornerSpec {
    Integer X, Y;
    Byte Layer = 0;
    Integer Width = 0;
    bool Via = false;
};

class RouterProbeBoard : public RuleCheckTest {
protected:
    static constexpr Integer Gap = 10 * Mil;

    RouterProbeBoard() {
        using namespace autoroute;
        Run.Board = Board.get();
        InitConnections();
        Clearance(Gap);
        GetDefaultClearance(*Board);
        Map.MinX = Map.MinY = 0;
        Map.MaxX = Map.MaxY = 10000000;
        Map.RoutingPitch = 200000;
        Map.Layers = {1, 32};
        Map.BuildCells();
        ViaTemplate->Diameter = 500000;
        ViaTemplate->StartLayer = eTopLayer;
        ViaTemplate->EndLayer = eBottomLayer;
        Probes.Map = &Map;
        Probes.Alternates = &Alternates;
        Probes.Conflicts = &Conflicts;
        Probes.Board = Board.get();
        Probes.LargestClearance = Gap;
        Probes.DefaultClearance = Gap;
        Conflicts.Probes = &Probes;
        Conflicts.Alternates = &Alternates;
    }
    ~RouterProbeBoard() override {
        Alternates.Clear();
        autoroute::ClearConnections();
    }

    // An obstacle of the net on layer 1 along the points, entered into the map.
    autoroute::TZeltaObstacle* Obstacle(TNet* Net, std::vector<std::pair<Integer, Integer>> Points, Integer Width) {
        auto O = std::make_unique<autoroute::TZeltaObstacle>();
        O->Layer = 1;
        O->Net = Net;
        for (auto [X, Y] : Points) O->Points.push_back({X, Y, 0, Width});
        O->PointCount = static_cast<SmallInt>(O->Points.size());
        autoroute::MapObstacle(Map, *O);
        Obstacles.push_back(std::move(O));
        return Obstacles.back().get();
    }

    // A pin for the pad, entered into the map on every layer where the pad has copper.
    autoroute::TZeltaPin* Pin(TPad* Pad) {
        using namespace autoroute;
        auto P = std::make_unique<TZeltaPin>();
        P->BoardObject = Pad;
        for (Byte L : Map.Layers) {
            if (!PadHasCopperOnLayer(*Pad, L)) continue;
            const TPadRouteData D = GetPadRouteData(*Pad, L);
            const TMapSegment S = RectangleSegment(D.X, D.Y, D.XSize, D.YSize, D.Rotation);
            MapSegment(Map, P.get(), 0, kbObstacle, S.HalfWidth, L, S.X0, S.Y0, S.X1, S.Y1);
        }
        Pins.push_back(std::move(P));
        return Pins.back().get();
    }

    static void Fill(autoroute::TTrace& T, const std::vector<TCornerSpec>& Corners, TVia* Template) {
        T.SetCornerCount(static_cast<Integer>(Corners.size()));
        for (std::size_t I = 0; I < Corners.size(); ++I) {
            autoroute::TCorner& K = *T.GetCorner(static_cast<Integer>(I));
            K.SetX(Corners[I].X);
            K.SetY(Corners[I].Y);
            K.SetLayer(Corners[I].Layer);
            K.SetWidth(Corners[I].Width);
            K.SetVia(Corners[I].Via ? Template : nullptr);
        }
    }

    // A new connection of the net whose committed trace runs along the corners.
    autoroute::TTrace* Connection(TNet* Net, const std::vector<TCornerSpec>& Corners) {
        autoroute::TTrace* T = autoroute::GetConnection(autoroute::NewConnection());
        T->Net = Net;
        Fill(*T, Corners, ViaTemplate.get());
        return T;
    }

    // Enters the committed trace into the map: its segments and its vias on every layer.
    void MapTrace(autoroute::TTrace& T) {
        using namespace autoroute;
        for (Integer I = 0; I < T.GetCornerCount(); ++I) {
            const TCorner& C = *T.GetCorner(I);
            if (C.Via)
                for (Byte L : Map.Layers)
                    if (ViaOnLayer(C.Via, L)) MapSegment(Map, &T, I, 0, C.Via->Diameter / 2, L, C.X, C.Y, C.X, C.Y);
            if (I + 1 < T.GetCornerCount() && C.Layer != 0) {
                const TCorner& D = *T.GetCorner(I + 1);
                MapSegment(Map, &T, I, 0, C.Width / 2, C.Layer, C.X, C.Y, D.X, D.Y);
            }
        }
    }

    void AllocRecords() { Map.AllocConnectionMapRecords(Run.ConnectionCount); }

    // Layers 1 and 32 as the two routable signal layers of the probes, and a push engine over
    // the board's probes, tentative routes and conflicts that stops on Abort.
    void UseTwoSignalLayers(autoroute::TRoutingLayers& Layers) {
        for (Integer L : {1, 32}) {
            Layers.Records[L].KindWord = autoroute::lkSignal;
            Layers.Records[L].Mapped = Layers.Records[L].Routable = true;
        }
        Layers.Stack = {1, 32};
        Probes.Layers = &Layers;
    }
    void WirePushEngine(autoroute::TPushLean& Push, autoroute::TRoutingLayers& Layers, Integer Step, Integer Grid,
                        Cardinal& Abort) {
        Push.Probes = &Probes;
        Push.Alternates = &Alternates;
        Push.Conflicts = &Conflicts;
        Push.Layers = &Layers;
        Push.PushStep = Step;
        Push.Grid = Grid;
        Push.AbortFlags = &Abort;
    }

    autoroute::TRouterRun Run;
    autoroute::TRouterRunScope Scope{Run};
    autoroute::TRoutingMap Map;
    autoroute::TAlternateDatabase Alternates;
    autoroute::TConnectionConflicts Conflicts{Map};
    autoroute::TClearanceProbes Probes;
    std::unique_ptr<TVia> ViaTemplate = std::make_unique<TVia>();
    std::vector<std::unique_ptr<autoroute::TZeltaObstacle>> Obstacles;
    std::vector<std::unique_ptr<autoroute::TZeltaPin>> Pins;
};

}  // namespace trazelle::test
