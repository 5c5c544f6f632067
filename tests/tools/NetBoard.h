// A board with nets for the net tool tests: helpers that put pads, tracks, arcs, vias and
// fills of a net on it, and read back what the analysis left.
#pragma once

#include "model/board/Boardobj.h"
#include "model/groups/Groupobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "model/robots/Events.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace trazelle::test {

inline constexpr Coord Mil = 10000;

class NetBoard : public ::testing::Test {
protected:
    NetBoard() {
        ResetModuleWideState();
        CreateEventRouter();
    }
    ~NetBoard() override {
        Board.reset();
        FreeEventRouter();
        ResetModuleWideState();
    }

    TNet* AddNet(const std::string& Name = "N1") {
        auto* N = new TNet;
        N->SetName(Name);
        Board->AddPrimitive(N);
        return N;
    }
    template <class T>
    T* Put(T* P, TNet* Net) {
        P->Net = Net;
        Board->AddPrimitive(P);
        return P;
    }
    // A round pad of the given size in mils; a surface pad unless the layer is the multi-layer.
    TPad* Pad(TNet* Net, Coord X, Coord Y, const std::string& Name = "1", TLayer Layer = eTopLayer,
              Coord SizeMils = 60) {
        auto* P = new TPad;
        P->SetName(Name);
        P->X = X, P->Y = Y, P->Layer = Layer;
        for (auto& S : P->StackXSize) S = SizeMils * Mil;
        for (auto& S : P->StackYSize) S = SizeMils * Mil;
        if (Layer != eMultiLayer) P->HoleSize = 0;
        return Put(P, Net);
    }
    TTrack* Track(TNet* Net, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord WidthMils = 10, TLayer L = eTopLayer) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = WidthMils * Mil, T->Layer = L;
        return Put(T, Net);
    }
    TArc* Arc(TNet* Net, Coord CX, Coord CY, Coord R, double Start, double End, Coord WidthMils = 10,
              TLayer L = eTopLayer) {
        auto* A = new TArc;
        A->XCenter = CX, A->YCenter = CY, A->Radius = R, A->StartAngle = Start, A->EndAngle = End;
        A->Width = WidthMils * Mil, A->Layer = L;
        return Put(A, Net);
    }
    TVia* Via(TNet* Net, Coord X, Coord Y, Coord DiameterMils = 50) {
        auto* V = new TVia;
        V->X = X, V->Y = Y, V->Diameter = DiameterMils * Mil, V->HoleSize = DiameterMils * Mil / 2;
        return Put(V, Net);
    }
    TFill* Fill(TNet* Net, Coord X1, Coord Y1, Coord X2, Coord Y2, TLayer L = eTopLayer) {
        auto* F = new TFill;
        F->X1 = X1, F->Y1 = Y1, F->X2 = X2, F->Y2 = Y2, F->Layer = L;
        return Put(F, Net);
    }

    // A square polygon of the net on a layer: a split plane, or a poured polygon whose
    // children the caller adds with PolygonChild.
    TPoly* Polygon(TNet* Net, TLayer L, Coord X, Coord Y, Coord Side, Byte Type) {
        auto* Q = new TPoly;
        const auto V = [](Coord VX, Coord VY) {
            TPolySegment S;
            S.Vx = VX, S.Vy = VY;
            return S;
        };
        const std::vector<TPolySegment> R{V(X, Y), V(X + Side, Y), V(X + Side, Y + Side), V(X, Y + Side), V(X, Y)};
        Q->SetSegments(R, 4);
        Q->Validate();
        Q->Layer = L;
        Q->PolygonType = Type;
        Q->Net = Net;
        Board->AddPrimitive(Q);
        Q->Net = Net;
        return Q;
    }
    // InNet: the piece is of the polygon's net too, as a pour makes it.
    TTrack* PolygonChild(TPoly* Q, Coord X1, Coord Y1, Coord X2, Coord Y2, bool Outline = false, bool InNet = false) {
        auto* T = new TTrack;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2, T->Width = 10 * Mil, T->Layer = Q->Layer;
        T->SetPolygonOutline(Outline);
        if (InNet) T->Net = Q->Net;
        Board->AddPrimitive(T);
        Q->AddPrimitive(T);
        return T;
    }

    template <class T = TPrimitive>
    std::vector<T*> Children(const TNet& N, TObjectId Id) const {
        std::vector<T*> V;
        N.ForEachChild([&](TPrimitive* C) {
            if (C->ObjectId == Id) V.push_back(static_cast<T*>(C));
        });
        return V;
    }
    std::vector<TConnection*> Connections(const TNet& N) const { return Children<TConnection>(N, eConnectionObject); }
    std::vector<TTrack*> Tracks(const TNet& N) const { return Children<TTrack>(N, eTrackObject); }

    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

}  // namespace trazelle::test
