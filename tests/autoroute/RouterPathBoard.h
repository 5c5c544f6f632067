// The probe board with a path of its own connection on it: the path list with its search
// context, the connection's committed trace (the moving object of every probe), a via template
// for layers 1 and 32, and helpers that build a path of points and read it back.
#pragma once

#include "RouterProbeBoard.h"
#include "autoroute/PathNodes.h"
#include "autoroute/PathThreader.h"

#include <tuple>
#include <vector>

namespace trazelle::test {

struct TPathPoint {
    Integer X, Y;
    Byte Layer = 1;
    Byte Keep = 0;
};

class RouterPathBoard : public RouterProbeBoard {
protected:
    static constexpr Integer Width = 20000;
    static constexpr Integer MinGrid = 10000;
    static constexpr Integer Channel = 100000;

    RouterPathBoard() {
        using namespace autoroute;
        auto Template = std::make_unique<TVia>();
        Template->StartLayer = eTopLayer;
        Template->EndLayer = eBottomLayer;
        Template->Diameter = Run.DefaultViaSize;
        Template->HoleSize = Run.DefaultViaHole;
        Run.ViaTemplates.push_back(std::move(Template));
        Own = Connection(Net("OWN"), {{0, 0, 1, Width}, {10000, 0}});
        Context.Map = &Map;
        Context.AbortFlags = &Abort;
        Context.Connection = Own->ConnectionIndex;
        Context.Committed = Own;
        Context.Net = Own->Net;
        Context.Alternates = &Alternates;
        Path.Context = &Context;
        Path.PathWidth = Width;
    }
    ~RouterPathBoard() override { Path.ClearPathNodes(); }

    void Build(const std::vector<TPathPoint>& Points) {
        Path.ClearPathNodes();
        autoroute::TPathNode* Last = nullptr;
        for (const TPathPoint& Q : Points) {
            autoroute::TPathNode* N = Path.AllocPathNode();
            N->X = Q.X, N->Y = Q.Y, N->Layer = Q.Layer, N->KeepFlags = Q.Keep, N->Width = Width;
            N->Previous = Last;
            if (Last)
                Last->Next = N;
            else
                Path.Head = N;
            Last = N;
            ++Path.Count;
        }
    }
    autoroute::TPathNode* Node(Integer Index) const {
        autoroute::TPathNode* N = Path.Head;
        while (N && Index-- > 0) N = N->Next;
        return N;
    }
    std::vector<std::tuple<Integer, Integer, int>> Points() const {
        std::vector<std::tuple<Integer, Integer, int>> V;
        for (const autoroute::TPathNode* N = Path.Head; N; N = N->Next) V.emplace_back(N->X, N->Y, N->Layer);
        return V;
    }
    // A free edge of layer 1 between the points, with its two vertices.
    autoroute::TZeltaMapEdge* FreeEdge(Integer X0, Integer Y0, Integer X1, Integer Y1) {
        using namespace autoroute;
        TZeltaMapVertex* A = Map.AddVertex(X0, Y0, 1);
        TZeltaMapVertex* B = Map.AddVertex(X1, Y1, 1);
        return Map.AddFreeEdge(A, B, AngleOfVector(double(X1) - X0, double(Y1) - Y0));
    }
    // A square or round pad of another net on layer 1, entered into the map.
    TPad* ForeignPad(Integer X, Integer Y, Integer Size, TShapeKind Shape) {
        TPad* Pad = FreePad("P" + std::to_string(++Pads), X, Y, eTopLayer, Net("OTHER"));
        Pad->SetStackShape(eTopLayer, Shape);
        Pad->SetStackXSize(eTopLayer, Size);
        Pad->SetStackYSize(eTopLayer, Size);
        Pin(Pad);
        return Pad;
    }
    autoroute::TPathGrids Grids() const { return {MinGrid, Channel, MinGrid}; }

    Cardinal Abort = 0;
    autoroute::TTrace* Own = nullptr;
    autoroute::TSearchContext Context;
    autoroute::TPathNodeList Path;
    Integer Pads = 0;
};

}  // namespace trazelle::test
